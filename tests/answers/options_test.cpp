// The command line of kolven-answers: --help, --version, arguments that cannot be used (status
// 2), and file names that cannot be typed as they are (a warning, status 0).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/answers/roundtrip.hpp"
#include "tests/support/worked_example.hpp"

namespace kolven::answers_test {
namespace {

// The single usage line printed on standard error, with status 2 and nothing on standard output,
// for every argument list that cannot be used.
const std::string kUsage =
    "uso: kolven-answers [--form] ARQUIVO.dad ARQUIVO.din | --plain FORMULARIO (kolven-answers "
    "--help para ajuda)\n";

std::string worked_data() {
  std::string s;
  for (const std::string& r : testing::kRecords) s += r + "\r\n";
  return s;
}

// rfind(text, 0) == 0 holds only when the help text begins with the "Uso:" line.
TEST(AnswersOptions, HelpAndVersion) {
  testing::Scratch dir;
  const testing::Result h = run_answers(dir.path(), {"--help"});
  EXPECT_EQ(h.status, 0);
  EXPECT_EQ(h.err, "");
  EXPECT_EQ(h.out.rfind("Uso: kolven-answers [--form] ARQUIVO.dad ARQUIVO.din\n", 0), 0u);
  EXPECT_NE(h.out.find("--plain FORM"), std::string::npos);
  EXPECT_NE(h.out.find("Estado de saida: 0"), std::string::npos);
  const testing::Result v = run_answers(dir.path(), {"--version"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, "kolven-answers 1.0\n");
}

TEST(AnswersOptions, ArgumentsThatCannotBeUsed) {
  testing::Scratch dir;
  testing::write_file(dir.path() / "dados.dad", worked_data());
  testing::write_file(dir.path() / "fluxo.din", testing::kBus1);
  // A folder named like a power-flow file, rejected with its own message.
  std::filesystem::create_directory(dir.path() / "pasta.din");
  // No files, one file, three files, an unknown option, --plain with no form or with two names,
  // and --help with a file: each gives kUsage.
  const std::vector<std::vector<std::string>> usage = {
      {},
      {"dados.dad"},
      {"dados.dad", "fluxo.din", "outro"},
      {"--formulario", "dados.dad", "fluxo.din"},
      {"--plain"},
      {"--plain", "a", "dados.dad"},
      {"--help", "dados.dad"},
  };
  for (const std::vector<std::string>& args : usage) {
    const testing::Result r = run_answers(dir.path(), args);
    EXPECT_EQ(r.status, 2) << args.size();
    EXPECT_EQ(r.err, kUsage);
    EXPECT_EQ(r.out, "");
  }
  // A file that is missing, or a folder, also gives status 2, but with a message naming it instead
  // of the usage line.
  const testing::Result missing = run_answers(dir.path(), {"nada.dad", "fluxo.din"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "kolven-answers: nada.dad: arquivo inexistente\n");
  const testing::Result folder = run_answers(dir.path(), {"dados.dad", "pasta.din"});
  EXPECT_EQ(folder.status, 2);
  EXPECT_EQ(folder.err, "kolven-answers: pasta.din: e uma pasta\n");
  const testing::Result form = run_answers(dir.path(), {"--plain", "nada.txt"});
  EXPECT_EQ(form.status, 2);
  EXPECT_EQ(form.err, "kolven-answers: nada.txt: arquivo inexistente\n");
}

TEST(AnswersOptions, NamesTheSessionCannotTypeAreWarnedAbout) {
  // kolven reads 8 characters of a typed name and puts the extension at its first blank.
  testing::Scratch dir;
  // The blank inside the name stops the typed name at "dados".
  testing::write_file(dir.path() / "dados de teste.dad", worked_data());
  // Only the first 8 characters of this name can be typed, and its extension is not .din, so the
  // session types "fluxo_gr".
  testing::write_file(dir.path() / "fluxo_grande.txt",
                      testing::kBus1 + testing::kBus2 + testing::kBranch);
  const testing::Result r = run_answers(dir.path(), {"dados de teste.dad", "fluxo_grande.txt"});
  EXPECT_EQ(r.status, 0);
  // The power-flow name is warned about first, then the data file's, and the run still ends with
  // status 0.
  EXPECT_EQ(r.err,
            "kolven-answers: aviso: o nome \"fluxo_grande.txt\" nao pode ser digitado como esta "
            "(no maximo 8 caracteres sem brancos, e a extensao .din): a sessao digita "
            "\"fluxo_gr\", e a repeticao usa o arquivo de fluxo de potencia \"fluxo_gr.din\"\n"
            "kolven-answers: aviso: o nome \"dados de teste.dad\" nao pode ser digitado como esta "
            "(no maximo 8 caracteres sem brancos, e a extensao .dad): a sessao digita \"dados\", "
            "e a repeticao usa o arquivo de dados \"dados.dad\"\n");
  // The session opens with the two empty pause lines, then the power-flow name, the data name and
  // the title.
  EXPECT_EQ(r.out.rfind("\n\nfluxo_gr\ndados\nCASO EXEMPLO\n", 0), 0u);
  // In a folder, the folder is not typed.
  std::filesystem::create_directory(dir.path() / "sub");
  testing::write_file(dir.path() / "sub" / "dados.dad", worked_data());
  // The folder part of "sub/dados.dad" is left out: the session types only "dados".
  const testing::Result s = run_answers(dir.path(), {"sub/dados.dad", "fluxo_grande.txt"});
  EXPECT_EQ(s.out.rfind("\n\nfluxo_gr\ndados\n", 0), 0u);
}

}  // namespace
}  // namespace kolven::answers_test
