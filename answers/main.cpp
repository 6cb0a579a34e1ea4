// kolven-answers [--form] DATA.dad POWERFLOW.din: the typed session that makes kolven write
// DATA.dad again, byte for byte, from POWERFLOW.din; kolven-answers --plain FORM: the typed lines
// of a form. Exit status 0 when the session gives back the data file exactly, 1 when it cannot
// (the diagnostics say where), 2 for arguments that cannot be used.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "answers/diagnostics.hpp"
#include "answers/form.hpp"
#include "answers/lines.hpp"
#include "answers/recover.hpp"

namespace {

namespace ka = kolven::answers;

// Written verbatim to standard output by --help; misuse gets only the short text of usage.
constexpr std::string_view kHelp =
    "Uso: kolven-answers [--form] ARQUIVO.dad ARQUIVO.din\n"
    "     kolven-answers --plain FORMULARIO\n"
    "\n"
    "Escreve na saida padrao as linhas digitadas de uma sessao de kolven que, repetida\n"
    "com \"kolven < sessao.txt\" numa pasta que tem ARQUIVO.din e nao tem ARQUIVO.dad,\n"
    "escreve de novo um arquivo de dados igual a ARQUIVO.dad, byte a byte: as duas\n"
    "linhas vazias das pausas, os nomes dos dois arquivos sem extensao, e uma linha\n"
    "por tela, cada valor nas colunas do seu campo. Os registros \"barra\" e \"ramo\"\n"
    "vem de ARQUIVO.din: cada um e comparado com a sua linha. Um arquivo de dados\n"
    "cortado por uma falha da as linhas ate a ultima tela cujos registros estao todos\n"
    "no arquivo, para que a sessao seja completada dali em diante.\n"
    "\n"
    "  --form        a sessao como formulario: cada linha digitada sob o titulo da\n"
    "                sua tela, os nomes dos campos e os hifens que marcam as suas\n"
    "                colunas, para mudar um valor com qualquer editor. As linhas\n"
    "                digitadas comecam com \"   |\", as notas com \"#  |\".\n"
    "  --plain FORM  as linhas digitadas do formulario FORM, exatamente (\"-\" le a\n"
    "                entrada padrao).\n"
    "  --help        esta ajuda.\n"
    "  --version     a versao.\n"
    "\n"
    "Onde o arquivo tem algo que nenhuma sessao escreve (um valor com mais casas\n"
    "decimais do que o campo da tela comporta, um registro fora de ordem, um registro\n"
    "\"barra\" ou \"ramo\" que a linha do din nao da), diz onde, numa linha da forma\n"
    "ARQUIVO:LINHA:COLUNA: erro: mensagem, na saida de erros, e escreve assim mesmo a\n"
    "sessao mais proxima. Um aviso nao impede que a sessao de o arquivo de volta.\n"
    "\n"
    "Estado de saida: 0 a sessao da de volta o arquivo exatamente, 1 nao da (veja as\n"
    "mensagens), 2 argumentos que nao podem ser usados.\n"
    "\n"
    "Mais em man kolven-answers.\n";

// kNotExact when the Reporter counted any error; kUnusable for bad arguments, files that cannot be
// opened, and read or write failures.
constexpr int kExact = 0;
constexpr int kNotExact = 1;
constexpr int kUnusable = 2;

int usage() {
  std::fputs(
      "uso: kolven-answers [--form] ARQUIVO.dad ARQUIVO.din | --plain FORMULARIO "
      "(kolven-answers --help para ajuda)\n",
      stderr);
  return kUnusable;
}

// Any errno other than these four gets the generic reason.
std::string why(int error) {
  switch (error) {
    case ENOENT:
      return "arquivo inexistente";
    case EACCES:
    case EPERM:
      return "acesso negado";
    case EISDIR:
      return "e uma pasta";
    default:
      return "nao pode ser lido";
  }
}

// Opens `name` for reading; -1, with the reason said, when it cannot be read as a file.
int open_input(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "kolven-answers: %s: %s\n", name.c_str(), why(errno).c_str());
    return -1;
  }
  struct stat st;
  // Opening a directory read-only can succeed, so fstat rejects it here; if fstat itself fails,
  // the descriptor is returned as it is.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fprintf(stderr, "kolven-answers: %s: %s\n", name.c_str(), why(EISDIR).c_str());
    ::close(fd);
    return -1;
  }
  return fd;
}

// The name typed for a file given as `path`: its name without the folder and without its
// extension. kolven reads the first 8 characters of the typed line and puts the extension `ext`
// at the first blank: a name it cannot give back, or another extension, is warned about, with the
// name the replay uses.
std::string typed_name(const std::string& path, std::string_view ext, std::string_view what) {
  // Example: data/casoprincipal.dad with ext .dad gives base casoprincipal.dad and name
  // casoprincipal, then casoprin after the 8-character cut, with a warning that the replay uses
  // casoprin.dad.
  const std::size_t slash = path.find_last_of('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string name = base;
  bool exact = true;
  const std::size_t dot = name.find_last_of('.');
  // A dot at index 0, as in .dad, is no extension: the whole base stays and a warning follows. The
  // extension is compared exactly, so .DAD also warns.
  if (dot != std::string::npos && dot > 0) {
    exact = std::string_view(name).substr(dot) == ext;
    name.resize(dot);
  } else {
    exact = false;
  }
  // Everything from the first blank or newline on is dropped from the typed name.
  const std::size_t stop = name.find_first_of(" \n");
  if (stop != std::string::npos) {
    name.resize(stop);
    exact = false;
  }
  if (name.size() > 8) {
    name.resize(8);
    exact = false;
  }
  if (name == "\x1a") {  // a typed line of the single byte 26 ends the console input
    name.clear();
    exact = false;
  }
  // Only a warning on standard error, not through a Reporter, so it never changes the exit status.
  if (!exact)
    std::fprintf(stderr,
                 "kolven-answers: aviso: o nome %s nao pode ser digitado como esta (no maximo 8 "
                 "caracteres sem brancos, e a extensao %.*s): a sessao digita %s, e a repeticao "
                 "usa o %s %s\n",
                 ka::quoted(base).c_str(), static_cast<int>(ext.size()), ext.data(),
                 ka::quoted(name).c_str(), std::string(what).c_str(),
                 ka::quoted(name + std::string(ext)).c_str());
  return name;
}

int plain(const std::string& form_name) {
  // A lone dash reads standard input, descriptor 0, which is not opened here.
  const int fd = form_name == "-" ? 0 : open_input(form_name);
  if (fd < 0) return kUnusable;
  ka::LineSource form(fd);
  ka::Output out(stdout);
  ka::Reporter rep(stderr, form_name == "-" ? "(entrada padrao)" : form_name);
  ka::form_to_plain(form, out, rep);
  // A read failure returns kUnusable even when errors were reported, as the output may lack lines.
  if (form.failed()) {
    std::fprintf(stderr, "kolven-answers: erro de leitura em %s\n", form_name.c_str());
    return kUnusable;
  }
  if (out.failed()) {
    std::fputs("kolven-answers: erro ao escrever a saida padrao\n", stderr);
    return kUnusable;
  }
  return rep.errors() == 0 ? kExact : kNotExact;
}

int answers(const std::string& dad_name, const std::string& din_name, bool form) {
  const int dad_fd = open_input(dad_name);
  if (dad_fd < 0) return kUnusable;
  const int din_fd = open_input(din_name);
  if (din_fd < 0) return kUnusable;

  // The din name is computed first, so its warning comes before the data file's.
  ka::Names names;
  names.power_flow = typed_name(din_name, ".din", "arquivo de fluxo de potencia");
  names.data = typed_name(dad_name, ".dad", "arquivo de dados");
  // The path as given, used in messages about the power-flow file, while power_flow is only what
  // the session types.
  names.din_file = din_name;

  ka::LineSource dad(dad_fd);
  ka::LineSource din(din_fd);
  ka::Output out(stdout);
  ka::Reporter rep(stderr, dad_name);
  std::unique_ptr<ka::Sink> sink;
  if (form) {
    sink = std::make_unique<ka::FormSink>(out, dad_name, din_name);
  } else {
    sink = std::make_unique<ka::PlainSink>(out);
  }
  // Writes the session to the sink and diagnostics to standard error while reading both files; the
  // checks below only inspect what it left.
  ka::recover(dad, din, names, *sink, rep);
  // Flushed here so that a failure writing the last block shows in out.failed(); the Output
  // destructor's flush would come too late to change the exit status.
  out.flush();
  // Read failures outrank diagnostics and write failures; when both files failed, the data file is
  // named.
  if (dad.failed() || din.failed()) {
    std::fprintf(stderr, "kolven-answers: erro de leitura em %s\n",
                 dad.failed() ? dad_name.c_str() : din_name.c_str());
    return kUnusable;
  }
  if (out.failed()) {
    std::fputs("kolven-answers: erro ao escrever a saida padrao\n", stderr);
    return kUnusable;
  }
  // Diagnostics are pushed out before the status is returned.
  std::fflush(stderr);
  return rep.errors() == 0 ? kExact : kNotExact;
}

}  // namespace

int main(int argc, char** argv) {
  bool form = false;
  std::string plain_form;
  bool has_plain = false;
  std::vector<std::string> files;
  // Arguments are scanned once in order; non-option words are collected in files, and the mode is
  // decided after the loop.
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    // --help, -h and --version are honoured only as the sole argument: kolven-answers --form
    // --help returns 2 through usage.
    if (a == "--help" || a == "-h") {
      if (argc != 2) return usage();
      std::fwrite(kHelp.data(), 1, kHelp.size(), stdout);
      return kExact;
    }
    if (a == "--version") {
      if (argc != 2) return usage();
      std::printf("kolven-answers %s\n", KOLVEN_VERSION);
      return kExact;
    }
    if (a == "--form") {
      form = true;
    } else if (a == "--plain") {
      // --plain may appear once and takes the next argument as the form, even one starting with a
      // dash.
      if (has_plain || i + 1 >= argc) return usage();
      has_plain = true;
      plain_form = argv[++i];
    } else if (a.starts_with("-") && a != "-") {
      return usage();
    } else {
      files.emplace_back(a);
    }
  }
  // --plain excludes --form and data files: --plain f.txt x.dad gives usage and status 2.
  if (has_plain) return form || !files.empty() ? usage() : plain(plain_form);
  // Exactly two names, the data file first and the power-flow file second, whatever their
  // extensions.
  if (files.size() != 2) return usage();
  return answers(files[0], files[1], form);
}
