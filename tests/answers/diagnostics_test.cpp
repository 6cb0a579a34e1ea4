// Data files edited by hand, which no session gives back: kolven-answers says where, in the form
// FILE:LINE:COLUMN: erro: message, writes the nearest session all the same, and ends with status
// 1. The files are the worked example's, with one change each.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/answers/roundtrip.hpp"
#include "tests/answers/sessions.hpp"
#include "tests/support/worked_example.hpp"

namespace kolven::answers_test {
namespace {

using testing::expect_same_bytes;

std::string din_of(const std::string& bus2 = testing::kBus2,
                   const std::string& branch = testing::kBranch) {
  return testing::kBus1 + bus2 + branch;
}

// The worked example's data file, its records as given.
std::string data_of(const std::vector<std::string>& records) {
  std::string s;
  for (const std::string& r : records) s += r + "\r\n";
  return s;
}

// The worked example's session, typed for dados.dad from fluxo.din.
std::string worked_session() {
  std::vector<std::string> typed = {"", "", "fluxo", "dados"};
  typed.insert(typed.end(), testing::kTyped.begin(), testing::kTyped.end());
  return console_input(typed);
}

testing::Result answers_on(const std::string& data, const std::string& din) {
  testing::Scratch dir;
  testing::write_file(dir.path() / "dados.dad", data);
  testing::write_file(dir.path() / "fluxo.din", din);
  return run_answers(dir.path(), {"dados.dad", "fluxo.din"});
}

std::vector<std::string> records_with(std::size_t line, const std::string& record) {
  std::vector<std::string> r = testing::kRecords;
  r[line - 1] = record;
  return r;
}

// A hand-edited file: its diagnostics, exactly, and status 1; the session given back is the
// worked example's, which writes the nearest data file.
void expect_diagnostics(const std::string& what, const std::string& data, const std::string& din,
                        const std::string& diagnostics) {
  const testing::Result r = answers_on(data, din);
  EXPECT_EQ(r.status, 1) << what;
  expect_same_bytes(what + ": diagnostics", diagnostics, r.err);
  expect_same_bytes(what + ": nearest session", worked_session(), r.out);
}

TEST(AnswersDiagnostics, TheUneditedFileIsGivenBackWithoutAWord) {
  const testing::Result r = answers_on(data_of(testing::kRecords), din_of());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  expect_same_bytes("session", worked_session(), r.out);
}

TEST(AnswersDiagnostics, ValueWithMoreDigitsThanTheScreenFieldHolds) {
  // XD typed in six columns (F6.2) and written with five decimals: 1.80001 has six significant
  // digits and a point, which no form of six columns holds.
  expect_diagnostics(
      "XD",
      data_of(records_with(10,
                           "maq 1    1         1         1   0.00000   0.30000   "
                           "1.70000   1.80001   3.00000")),
      din_of(),
      "dados.dad:10:61: erro: registro 'maq' do gerador 1 (1a. linha): XD = \"   1.80001\" pede "
      "mais algarismos do que o campo XD da tela comporta (F6.2, colunas 29-34); a sessao "
      "digita \"1.80\"\n");
}

TEST(AnswersDiagnostics, ValueNotAsTheProgramWritesIt) {
  expect_diagnostics(
      "XD",
      data_of(records_with(10,
                           "maq 1    1         1         1   0.00000   0.30000   "
                           "1.70000 1.8         3.00000")),
      din_of(),
      "dados.dad:10:61: erro: registro 'maq' do gerador 1 (1a. linha): XD = \" 1.8      \" nao "
      "e como o programa escreve um valor em F10.5; a sessao digita \"1.80\"\n");
}

TEST(AnswersDiagnostics, TwoFieldsOfOneTypedValueThatDisagree) {
  expect_diagnostics(
      "TCL",
      data_of(records_with(5, "locfalt  1         1         2     0.000     0.100     0.200")),
      din_of(),
      "dados.dad:5:51: erro: registro 'locfalt': TCL = \"     0.200\" nao concorda com TCL nas "
      "colunas 41-50 (\"     0.100\"), que vem do mesmo valor digitado; a sessao digita "
      "\"0.100\"\n");
}

TEST(AnswersDiagnostics, ConstantThatTheProgramAlwaysWrites) {
  expect_diagnostics(
      "RV",
      data_of(records_with(12,
                           "RV       0   1.00000   0.00000   0.00000   0.00000   0.00000   "
                           "0.00000   0.00000")),
      din_of(),
      "dados.dad:12:11: erro: registro 'RV' (1a. linha): o programa sempre escreve \"   "
      "0.00000\" nas colunas 11-20, e nao \"   1.00000\"\n");
}

TEST(AnswersDiagnostics, RecordsOutOfOrderMissingOrExtra) {
  std::vector<std::string> swapped = testing::kRecords;
  // "CO" ahead of the two "RV" lines.
  std::rotate(swapped.begin() + 11, swapped.begin() + 13, swapped.begin() + 14);
  expect_diagnostics("CO first", data_of(swapped), din_of(),
                     "dados.dad:13:1: erro: registro 'RV' fora de ordem: deveria estar na linha "
                     "12\n");

  std::vector<std::string> missing = testing::kRecords;
  missing.erase(missing.begin() + 5);  // the empty record after "locfalt"
  expect_diagnostics("no empty record", data_of(missing), din_of(),
                     "dados.dad:6:1: erro: registro vazio apos 'locfalt' esperado aqui; a linha "
                     "nao e esse registro\n");

  std::vector<std::string> extra = testing::kRecords;
  extra.insert(extra.begin() + 4, "uma linha escrita a mao");
  expect_diagnostics("a line between", data_of(extra), din_of(),
                     "dados.dad:5:1: erro: linha a mais: nao e nenhum registro que o programa "
                     "escreve\n");

  expect_diagnostics("lines after the end", data_of(testing::kRecords) + "outra\r\nmais uma\r\n",
                     din_of(),
                     "dados.dad:21:1: erro: 2 linhas a mais depois do ultimo registro da "
                     "sessao\n");
}

TEST(AnswersDiagnostics, PowerFlowFileThatDoesNotGiveTheRecords) {
  // A value of the second bus line changed: said at the first record that differs.
  expect_diagnostics(
      "bus 2", data_of(testing::kRecords),
      din_of("BARRA2   2   1.00000  -4.00000  -0.90000  -0.30000    0 0.00   0.00000   0.00000\n"),
      "dados.dad:8:21: erro: registro 'barra' 2 difere da linha 2 de fluxo.din: C21-30 = "
      "\"  -5.00000\" nas colunas 21-30, a linha da \"  -4.00000\"\n");
  // Both bus lines changed: the first, and how many in all.
  expect_diagnostics(
      "buses 1 and 2", data_of(testing::kRecords),
      "BARRA1   1   1.05000   0.00000   0.90000   0.20000    2 1.00   0.00000   0.00000\n"
      "BARRA2   2   1.00000  -4.00000  -0.90000  -0.30000    0 0.00   0.00000   0.00000\n" +
          testing::kBranch,
      "dados.dad:7:41: erro: registro 'barra' 1 difere da linha 1 de fluxo.din: C41-50 = "
      "\"   0.10000\" nas colunas 41-50, a linha da \"   0.20000\"\n"
      "dados.dad:7:1: erro: ao todo, 2 registros 'barra' e 'ramo' diferem das linhas de "
      "fluxo.din\n");
  // No branch line: the run would end before the "ramo" record.
  expect_diagnostics("no branch line", data_of(testing::kRecords), din_of(testing::kBus2, ""),
                     "dados.dad:9:1: erro: registro 'ramo' 1: fluxo.din termina antes da linha "
                     "3, e a execucao terminaria ali, sem este registro\n");
  // A heading where the branch line is.
  expect_diagnostics("heading", data_of(testing::kRecords),
                     din_of(testing::kBus2, "LINHA   DE   PARA   R   X\n"),
                     "dados.dad:9:1: erro: registro 'ramo' 1: fluxo.din tem na linha 3, coluna "
                     "7, um campo que nao se le como numero, e a execucao terminaria ali, sem "
                     "este registro\n");
}

TEST(AnswersDiagnostics, LineEndsTitleAndDisturbanceCode) {
  std::string lf = data_of(testing::kRecords);
  lf.replace(lf.find("tipfalt  1\r\n"), 12, "tipfalt  1\n");
  expect_diagnostics("LF", lf, din_of(),
                     "dados.dad:3:11: erro: fim de linha sem CR: o programa termina cada registro "
                     "com CR LF\n");
  expect_diagnostics("title", data_of(records_with(1, "CASO EXEMPLO")), din_of(),
                     "dados.dad:1:13: erro: o titulo tem 12 caracteres; o programa escreve sempre "
                     "80\n");
  // Code 5 comes from no option: the fault that follows is nearest to option 5 (code 4).
  std::vector<std::string> typed = {"", "", "fluxo", "dados"};
  typed.insert(typed.end(), testing::kTyped.begin(), testing::kTyped.end());
  typed[6] = "                                             1";
  const testing::Result r = answers_on(data_of(records_with(3, "tipfalt  5")), din_of());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "dados.dad:3:8: erro: registro 'tipfalt': nenhuma opcao da tela da o tipo de "
            "perturbacao \"  5\"; a sessao marca a opcao 5\n");
  expect_same_bytes("session", console_input(typed), r.out);
}

TEST(AnswersDiagnostics, FileCutInsideTheRecordsOfOneScreen) {
  // The power-derived stabiliser's record of zeros follows the speed-derived stabiliser's line:
  // a file without it was cut where no run ends. The session stops before that line.
  std::vector<std::string> cut = testing::kRecords;
  cut.pop_back();
  const testing::Result r = answers_on(data_of(cut), din_of());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "dados.dad:20:1: erro: o arquivo termina aqui, no meio dos registros dessa tela: a "
            "sessao vai ate a linha anterior a tela \"Sinal estabilizador derivado de w  com 1 "
            "estagio(s) de avanco-atraso - gerador 1\"; nenhuma sessao da de volta este arquivo "
            "exatamente\n");
  std::vector<std::string> typed = {"", "", "fluxo", "dados"};
  typed.insert(typed.end(), testing::kTyped.begin(), testing::kTyped.end() - 1);
  expect_same_bytes("session", console_input(typed), r.out);
}

}  // namespace
}  // namespace kolven::answers_test
