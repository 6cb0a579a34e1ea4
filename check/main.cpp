// kolven-check [--json] [--strict] FILE.dad [FILE.din]: checks a stability data file and prints
// each problem as FILE:LINE:COLUMN: erro|aviso: message [CODE], or as one JSON array.
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "check/checker.hpp"

namespace {

namespace ck = kolven::check;

// Printed unchanged by --help; the codes and ranges it names are those defined in check/messages.
constexpr std::string_view kHelp =
    "Uso: kolven-check [--json] [--strict] ARQUIVO.dad [ARQUIVO.din]\n"
    "\n"
    "Confere um arquivo de dados de estabilidade (dad) lendo-o como o simulador o le:\n"
    "a ordem dos registros, guiada pelo proprio arquivo (NB, NG e NL em \"dimsist\", o\n"
    "tipo de perturbacao em \"tipfalt\", T em cada \"maq\", NLLW, NLLP, IZW e IZP em cada\n"
    "\"esp\"), os rotulos, os campos numericos (asteriscos de um valor que nao coube,\n"
    "campos que nao sao numeros), os fins de linha CR LF, tabulacoes e brancos no fim\n"
    "dos registros. Confere tambem os valores: o que o simulador nao pode usar (erros\n"
    "E01 a E20: DT, H, reatancias e constantes de tempo nao positivas, tipos que as\n"
    "telas nao oferecem, TE zero nos modelos 1,2,5,6,8) e o que e quase certamente um\n"
    "engano (avisos W01 a W23: X'd acima de Xd, constantes de tempo abaixo de 2 x DT,\n"
    "dois geradores na mesma barra). Com o arquivo de fluxo de potencia (din) de que\n"
    "o arquivo de dados foi feito, confere que cada registro \"barra\" e \"ramo\" traz\n"
    "os valores de sua linha, que os geradores e os ramos estao em barras da rede,\n"
    "que a linha sob falta liga JK e JKK e que NB e NL cobrem o arquivo din.\n"
    "\n"
    "Cada problema sai numa linha da saida padrao, na forma\n"
    "ARQUIVO:LINHA:COLUNA: erro|aviso: mensagem [CODIGO]; os defeitos de formato tem\n"
    "os codigos F01 a F22. Apos 1000 problemas os demais sao so contados. Quando algo\n"
    "foi encontrado, a ultima linha da saida de erro soma, por exemplo\n"
    "\"2 erros, 3 avisos\".\n"
    "\n"
    "Opcoes:\n"
    "  --json     um vetor JSON na saida padrao, um objeto por problema (file, line,\n"
    "             column, severity, code, message); [] num arquivo sem problemas\n"
    "  --strict   avisos contam como erros para o estado de saida\n"
    "  --help     esta ajuda\n"
    "  --version  a versao\n"
    "\n"
    "Estado de saida: 0 nenhum erro (avisos permitidos), 1 erros encontrados,\n"
    "2 argumentos que nao podem ser usados. Veja kolven-check(1).\n";

// The exit states: warnings alone give kNoError unless --strict is set; kUnusable is for
// arguments, open failures and read failures.
constexpr int kNoError = 0;
constexpr int kErrors = 1;
constexpr int kUnusable = 2;

void put(std::string_view text, std::FILE* to) {
  std::fwrite(text.data(), 1, text.size(), to);
}

struct Options {
  bool json = false;
  bool strict = false;
  bool help = false;
  bool version = false;
  std::vector<std::string> files;
  std::string bad;  // an option not known
};

// A lone "-" and every argument after "--" count as file names. Of the unknown options only the
// first is kept, so the message names that one and ignores any that follow it.
Options parse(int argc, char** argv) {
  Options o;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (options_end || a == "-" || !a.starts_with("-")) {
      o.files.emplace_back(a);
    } else if (a == "--") {
      options_end = true;
    } else if (a == "--json") {
      o.json = true;
    } else if (a == "--strict") {
      o.strict = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (o.bad.empty()) {
      o.bad = a;
    }
  }
  return o;
}

// Ends a run whose arguments cannot be used: the reason on standard error, and with --json an
// empty array, so that the output is JSON all the same.
int unusable(const Options& o, const std::string& why) {
  if (o.json) put("[]\n", stdout);
  put("kolven-check: " + why + "\n", stderr);
  return kUnusable;
}

// Only a count of exactly 1 takes the singular: plural(0, "erro", "erros") gives "0 erros".
std::string plural(std::int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  // An unknown option ends the run even when --help or --version is also given.
  if (!o.bad.empty())
    return unusable(o, "opcao desconhecida " + o.bad +
                           " (uso: kolven-check [--json] [--strict] ARQUIVO.dad [ARQUIVO.din]; "
                           "kolven-check --help para ajuda)");
  // --help wins over --version, and both are handled before the file count is checked, so they
  // need no file.
  if (o.help) {
    put(kHelp, stdout);
    return kNoError;
  }
  if (o.version) {
    // String-literal concatenation, so KOLVEN_VERSION has to expand to a string literal at build
    // time.
    put("kolven-check " KOLVEN_VERSION "\n", stdout);
    return kNoError;
  }
  // Needs the data file, optionally followed by the power-flow file; zero names or more than two
  // are rejected.
  if (o.files.empty() || o.files.size() > 2)
    return unusable(o,
                    "uso: kolven-check [--json] [--strict] ARQUIVO.dad [ARQUIVO.din] "
                    "(kolven-check --help para ajuda)");

  const std::string& dad_name = o.files[0];
  // Opened in binary mode so that CR LF bytes reach the checker unchanged, since the checker
  // reports line ends without CR.
  std::ifstream dad(dad_name, std::ios::binary);
  if (!dad) return unusable(o, "nao foi possivel abrir " + dad_name);
  std::ifstream din;
  const bool with_din = o.files.size() == 2;
  if (with_din) {
    din.open(o.files[1], std::ios::binary);
    if (!din) return unusable(o, "nao foi possivel abrir " + o.files[1]);
  }

  // A null stream with an empty name tells check there is no power-flow file to compare against.
  const ck::Outcome outcome =
      ck::check(dad, dad_name, with_din ? &din : nullptr, with_din ? o.files[1] : std::string());

  // A read failure discards every diagnostic found so far and exits with kUnusable; with --json
  // the output is still a valid empty array.
  if (outcome.read_failed) return unusable(o, "erro de leitura de " + outcome.read_failure);

  std::string out;
  // Each object goes on its own line after the opening bracket. Two diagnostics give
  // "[\n{...},\n{...}\n]\n", while none give "[]\n".
  if (o.json) {
    out += '[';
    for (std::size_t i = 0; i < outcome.diagnostics.size(); ++i) {
      out += i == 0 ? "\n" : ",\n";
      out += ck::to_json(outcome.diagnostics[i]);
    }
    out += outcome.diagnostics.empty() ? "]\n" : "\n]\n";
  } else {
    for (const ck::Diagnostic& d : outcome.diagnostics) {
      out += ck::to_text(d);
      out += '\n';
    }
  }
  put(out, stdout);
  // Flushed before anything is written to stderr, so that the listing comes out ahead of the
  // summary when both streams go to one terminal.
  std::fflush(stdout);

  // Counts the problems found beyond the first kListed; those are reported only by number.
  if (outcome.unlisted() > 0)
    put("kolven-check: mais " +
            plural(outcome.unlisted(), "problema nao listado", "problemas nao listados") +
            " (so os primeiros " + std::to_string(ck::kListed) + " sao listados)\n",
        stderr);
  // The summary is written only when something was found. For example, 2 errors and 1 warning give
  // "2 erros, 1 aviso".
  if (outcome.errors + outcome.warnings > 0)
    put(plural(outcome.errors, "erro", "erros") + ", " +
            plural(outcome.warnings, "aviso", "avisos") + "\n",
        stderr);
  // With --strict, a single warning makes the exit state kErrors.
  const bool failed = outcome.errors > 0 || (o.strict && outcome.warnings > 0);
  return failed ? kErrors : kNoError;
}
