// KOLVEN: prepares the input data file of a transient-stability simulator from a power-flow
// results file. A session takes no arguments: everything is asked on the console. The only
// arguments are --help and --version, which say what the program is and end without a session;
// any other argument is refused, so that a script that passes one never starts a session it did
// not ask for.
#include <signal.h>

#include <cstdio>
#include <string_view>

#include "main/run.hpp"
#include "record/record.hpp"

namespace {

constexpr std::string_view kHelp =
    "Uso: kolven\n"
    "     kolven < SESSAO\n"
    "     kolven --help | --version\n"
    "\n"
    "Prepara o arquivo de dados (dad) do programa ORVANDEL de analise de\n"
    "estabilidade transitoria a partir do arquivo de resultados do fluxo de\n"
    "potencia (din) de um sistema. Sem argumentos, conduz o usuario pelas telas\n"
    "de entrada de dados no console: cada tela pede uma linha, lida por colunas\n"
    "fixas, com cada valor sob os seus marcadores de hifens. Os nomes dos dois\n"
    "arquivos sao pedidos durante a execucao, sem extensao, no diretorio\n"
    "corrente. Uma sessao guardada num arquivo, uma linha digitada por linha,\n"
    "eh repetida com kolven < SESSAO.\n"
    "\n"
    "  --help     mostra esta ajuda e termina\n"
    "  --version  mostra o nome e a versao do programa e termina\n"
    "\n"
    "Estado de saida: 0 arquivo de dados gravado, ou desistencia depois de um\n"
    "arquivo din inexistente; 2 argumentos recusados; outro valor, a falha que a\n"
    "linha de erro descreve (a tabela estah no manual).\n"
    "\n"
    "Manual: man kolven (em portugues: man -L pt_BR kolven).\n"
    "Veja tambem: kolven-check(1), kolven-answers(1).\n";

constexpr std::string_view kVersion = "kolven 1.0\n";

constexpr int kRefused = 2;

// Writes the text on standard output; a console output that refuses it ends the run as any failed
// write to it does.
int show(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
    kolven::record::fatal_error(kolven::record::kWriteError, kolven::record::OutStream::Console);
  return 0;
}

// Anything but one --help or one --version: what is wrong, then the usage line, on standard error.
int refuse(int argc, char** argv) {
  if (argc > 2)
    std::fputs("kolven: argumentos demais\n", stderr);
  else
    std::fprintf(stderr, "kolven: argumento nao reconhecido: '%s'\n", argv[1]);
  std::fputs("uso: kolven (sem argumentos; kolven --help para ajuda)\n", stderr);
  return kRefused;
}

}  // namespace

int main(int argc, char** argv) {
  // A console output that has gone away (a closed pipe) is a failed write, reported as such,
  // rather than a silent end by a signal.
  signal(SIGPIPE, SIG_IGN);
  if (argc > 1) {
    const std::string_view first = argv[1];
    if (argc == 2 && first == "--help") return show(kHelp);
    if (argc == 2 && first == "--version") return show(kVersion);
    return refuse(argc, argv);
  }
  kolven::KOLVEN();
}
