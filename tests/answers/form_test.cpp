// The form of kolven-answers: every typed line under its screen's title, the names of its fields
// and the hyphen markers of their columns, each line behind a tag that tells a typed line from a
// note; and --plain, which turns a form back into the typed lines exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/answers/roundtrip.hpp"
#include "tests/answers/sessions.hpp"
#include "tests/support/worked_example.hpp"

namespace kolven::answers_test {
namespace {

using testing::expect_same_bytes;

// Joins the worked example's records into one data file, each record ended by CR LF.
std::string worked_data() {
  std::string s;
  for (const std::string& r : testing::kRecords) s += r + "\r\n";
  return s;
}

// Two bus lines and one branch line, matching the NB 2, NG 1, NL 1 that the worked form's
// dimension screen shows.
std::string worked_din() {
  return testing::kBus1 + testing::kBus2 + testing::kBranch;
}

// The fixed names dados.dad and fluxo.din are the ones the form's two name screens type back as
// "dados" and "fluxo"; the folder is removed when dir goes out of scope, after the run has
// returned.
testing::Result form_of(const std::string& data, const std::string& din) {
  testing::Scratch dir;
  testing::write_file(dir.path() / "dados.dad", data);
  testing::write_file(dir.path() / "fluxo.din", din);
  return run_answers(dir.path(), {"--form", "dados.dad", "fluxo.din"});
}

// Every line carries a four-byte tag, "#  |" for a note or "   |" for a typed line; the two pauses
// come back as typed empty lines, and each value sits under its run of hyphens.
const std::string kWorkedForm =
    R"(#  |Sessao de kolven que escreve dados.dad a partir de fluxo.din, em forma de formulario.
#  |As linhas digitadas comecam com "   |": o texto digitado vai da quinta coluna em diante.
#  |As outras comecam com "#  |": notas, com o titulo de cada tela, os nomes dos campos e os
#  |hifens que marcam as suas colunas. Mude um valor sob os seus hifens, sem mover os
#  |outros, e volte as linhas digitadas com: kolven-answers --plain ESTE_ARQUIVO > sessao.txt
#  |
#  |pausa: Enter para continuar
   |
#  |
#  |pausa: Enter para continuar
   |
#  |
#  |nome do arquivo com resultados do FLUXO DE POTENCIA (sem a extensao .din)
#  |--------
   |fluxo
#  |
#  |nome do arquivo a ser criado (sem a extensao .dad)
#  |--------
   |dados
#  |
#  |Titulo do caso a ser analisado (80 posicoes):
#  |TITULO
#  |--------------------------------------------------------------------------------
   |CASO EXEMPLO
#  |
#  |Dados Relativos aa Dimensao do Sistema
#  |             NB    NG    NL
#  |          ----- ----- -----
   |              2     1     1
#  |
#  |Tipo de Perturbacao
#  |(um digito diferente de 0 sob a seta de uma opcao a marca; vale a primeira)
#  |     OPCAO1    OPCAO2    OPCAO3    OPCAO4    OPCAO5    OPCAO6    OPCAO7
#  |     -         -         -         -         -         -         -
   |               1
#  |
#  |Dados de Tempo para Simulacao
#  |               DT     TIF
#  |          ------- -------
   |            0.010   2.000
#  |
#  |Dados Adicionais sobre a Perturbacao
#  |            LF   JK  JKK     TCL
#  |          ---- ---- ---- -------
   |             1    1    2   0.100
#  |
#  |Dados do Gerador - gerador 1
#  | BUS T      R    XLD     XQ     XD      H      D   TLD0
#  | --- - ------ ------ ------ ------ ------ ------ ------
   |   1 1   0.00   0.30   1.70   1.80   3.00   0.00   6.00
#  |
#  |DADOS DO SISTEMA DE EXCITACAO - LINHA DE DADOS 1/3 - gerador 1
#  | K     KA     TA   VMAX   VMIN     KE     TE     AX     BX
#  | - ------ ------ ------ ------ ------ ------ ------ ------
   | 1  50.00   0.05   5.00  -5.00   1.00   0.50   0.00   0.00
#  |
#  |DADOS DO SISTEMA DE EXCITACAO - LINHA DE DADOS 2/3 - gerador 1
#  |  Mu_s    TSE     T1     T2   TSEN    TM1    TM2    TM3    TM4
#  |------ ------ ------ ------ ------ ------ ------ ------ ------
   |  0.04   1.00   0.00   0.00   0.02   0.00   0.00   0.00   0.00
#  |
#  |DADOS DO SISTEMA DE EXCITACAO - LINHA DE DADOS 3/3 - gerador 1
#  | XVMAX  XVMIN   EXTY
#  |------ ------ ------
   |  5.00  -5.00      1
#  |
#  |DADOS DE SINAL ESTABILIZADOR - gerador 1
#  |  NLLW  NLLP  IZW  IZP  YVMAX   YVMIN
#  |  --    --    -    -  ------- -------
   |   1     0    0    0    0.100  -0.100
#  |
#  |Sinal estabilizador derivado de w  com 1 estagio(s) de avanco-atraso - gerador 1
#  |   KEsp     TW   Tnum   Tden
#  | ------ ------ ------ ------
   |  20.00  10.00   0.50   0.05
)";

// Success means status 0, nothing on standard error, and standard output equal to kWorkedForm byte
// for byte.
TEST(AnswersForm, WorkedExample) {
  const testing::Result r = form_of(worked_data(), worked_din());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  expect_same_bytes("form", kWorkedForm, r.out);
}

TEST(AnswersForm, ValueChangedInItsColumnsGoesBackIntoTheSession) {
  // TCL changed from 0.100 to 0.250 under its markers.
  std::string form = kWorkedForm;
  // The new text has the same length and differs only in the columns under TCL's hyphens; the old
  // line must occur in kWorkedForm for find to locate it.
  const std::string line = "   |             1    1    2   0.100\n";
  form.replace(form.find(line), line.size(), "   |             1    1    2   0.250\n");
  testing::Scratch dir;
  testing::write_file(dir.path() / "sessao.txt", form);
  const testing::Result r = run_answers(dir.path(), {"--plain", "sessao.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // Two pauses and two names, then the worked screens: index 8 is the fifth screen line, that of
  // LF JK JKK TCL, the line edited above.
  std::vector<std::string> typed = {"", "", "fluxo", "dados"};
  typed.insert(typed.end(), testing::kTyped.begin(), testing::kTyped.end());
  typed[8] = "             1    1    2   0.250";
  // The expected plain output is the console input built from the same typed lines, with only TCL
  // changed.
  expect_same_bytes("plain lines", console_input(typed), r.out);
}

TEST(AnswersForm, TypedLinesThatLookLikeNotesAndTitlesOfAnyBytes) {
  // Titles that begin like a tag, end in a CR, or are the byte 26: the tag alone tells them, and
  // --plain gives back the plain session exactly.
  for (const std::string title : {"#  |nao e uma nota", "   |", "\x1a ", "TITULO\r", "#", ""}) {
    // The names caso and saida are the ones round_trip uses, caso.din and saida.dad;
    // kTyped.begin() + 1 skips the worked title so that title takes its place.
    std::vector<std::string> typed = {"", "", "caso", "saida", title};
    typed.insert(typed.end(), testing::kTyped.begin() + 1, testing::kTyped.end());
    const Trip t = round_trip(console_input(typed), worked_din());
    EXPECT_EQ(t.answers.status, 0) << title;
    // The form's plain lines must equal the recovered session, and replaying that session must
    // write the same data file.
    expect_same_bytes("plain from form", t.answers.out, t.plain.out);
    expect_same_bytes("replayed", t.made.data, t.replayed);
    // A title ending in CR is typed with an extra CR before the LF, so its form line holds CR CR
    // LF; every other title follows its tag on a line of its own.
    EXPECT_NE(t.form.out.find("\n   |" + title + (title == "TITULO\r" ? "\r" : "") + "\n"),
              std::string::npos)
        << testing::visible(t.form.out);
  }
}

TEST(AnswersForm, PlainPassesOverNotesAndEmptyLinesAndSaysWhereALineHasNoTag) {
  testing::Scratch dir;
  testing::write_file(dir.path() / "f.txt",
                      "#  |nota\n\n   |linha 1\r\n   |  linha 2\n"
                      "sem marca\n#  |outra nota\n   |linha 3");
  const testing::Result r = run_answers(dir.path(), {"--plain", "f.txt"});
  EXPECT_EQ(r.status, 1);
  // CR dropped, blanks after the tag kept, an LF added to the unterminated last line: the lines
  // that carry a tag still come out despite the error, which only sets status 1.
  EXPECT_EQ(r.out, "linha 1\n  linha 2\nlinha 3\n");
  EXPECT_EQ(r.err,
            "f.txt:5:1: erro: linha sem a marca \"   |\" de uma linha digitada nem \"#  |\" de "
            "uma nota\n");
  // Standard input.
  const testing::Result s = run_answers(dir.path(), {"--plain", "-"}, "   |a\n#  |b\n   |\n");
  EXPECT_EQ(s.status, 0);
  EXPECT_EQ(s.out, "a\n\n");
}

TEST(AnswersForm, NotesOnValuesTheFileDoesNotShow) {
  // A bus number of 100 and an R of 10000 written as asterisks; a file cut after the first
  // excitation record, which does not hold BX.
  std::vector<std::string> records(testing::kRecords.begin(), testing::kRecords.begin() + 15);
  // Record 10 (index 9) is the generator's record, with its bus field written as "**" and its R
  // field as ten asterisks.
  records[9] = "maq 1   **         1         1**********   0.30000   1.70000   1.80000   3.00000";
  std::string data;
  for (const std::string& r : records) data += r + "\r\n";
  // With 15 records the file ends after the first excitation record, so BX, kept in a later
  // record, is missing.
  const testing::Result r = form_of(data, worked_din());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("#  |Dados do Gerador - gerador 1\n"
                       "#  |(BUS e R: asteriscos no arquivo; a sessao digita um valor que "
                       "transborda do mesmo modo)\n"
                       "#  | BUS T      R    XLD     XQ     XD      H      D   TLD0\n"
                       "#  | --- - ------ ------ ------ ------ ------ ------ ------\n"
                       "   | 100 1 10000.   0.30   1.70   1.80   3.00   0.00   6.00\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("#  |DADOS DO SISTEMA DE EXCITACAO - LINHA DE DADOS 1/3 - gerador 1\n"
                       "#  |(BX: o arquivo nao guarda; em branco)\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.err,
            "dados.dad:16:1: aviso: o arquivo termina aqui: a sessao vai ate a linha anterior a "
            "tela \"DADOS DO SISTEMA DE EXCITACAO - LINHA DE DADOS 2/3 - gerador 1\"; o arquivo "
            "nao guarda BX, que a sessao deixa em branco; complete-a digitando as telas "
            "seguintes\n");
}

TEST(AnswersForm, CutSessionEndsWithANote) {
  // Nine records end the file after the additional perturbation data, so the form stops before the
  // first generator screen.
  std::vector<std::string> records(testing::kRecords.begin(), testing::kRecords.begin() + 9);
  std::string data;
  for (const std::string& r : records) data += r + "\r\n";
  const testing::Result r = form_of(data, worked_din());
  EXPECT_EQ(r.status, 0);
  const std::string end =
      "   |             1    1    2   0.100\n"
      "#  |\n"
      "#  |O arquivo de dados termina aqui. A sessao seguiria com a tela:\n"
      "#  |Dados do Gerador - gerador 1\n";
  // Guards the substr below against an output shorter than the expected ending.
  ASSERT_GE(r.out.size(), end.size());
  EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end);
}

}  // namespace
}  // namespace kolven::answers_test
