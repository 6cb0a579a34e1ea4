// The checker on data files in memory: the worked example clean, and edited by hand in every way
// the checker is meant to point at, each edit giving exactly one diagnostic at its line and
// column; the values that decide which records follow; the comparison with the power-flow results
// file.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "check/checker.hpp"
#include "tests/check/samples.hpp"

namespace kolven::check_test {
namespace {

using Lines = std::vector<std::string>;

// Checks the data text alone and formats each diagnostic. The expectations show that the checker
// names the texts dados.dad and fluxo.din and lists the diagnostics in line order.
std::vector<std::string> diagnostics(const std::string& dad) {
  std::vector<std::string> out;
  for (const check::Diagnostic& d : check::check_text(dad).diagnostics)
    out.push_back(check::to_text(d));
  return out;
}

// The same, with the power-flow text passed too, so that the network records are also compared
// with its lines.
std::vector<std::string> diagnostics(const std::string& dad, const std::string& din) {
  std::vector<std::string> out;
  for (const check::Diagnostic& d : check::check_text(dad, din, true).diagnostics)
    out.push_back(check::to_text(d));
  return out;
}

// Overwrites line `line` (from 1) from column `column` (from 1) with `text`.
void put(Lines& lines, std::size_t line, std::size_t column, const std::string& text) {
  // Pads with blanks when the text reaches past the end, so a record can be lengthened. For a
  // 10-character line, put at column 13 of "x" resizes to 13, leaving columns 11 and 12 blank.
  // replace then overwrites as many characters as it puts, so the line never shrinks.
  std::string& l = lines[line - 1];
  if (l.size() < column - 1 + text.size()) l.resize(column - 1 + text.size(), ' ');
  l.replace(column - 1, text.size(), text);
}

// The line is counted from 1; the lines after it move up one, so a diagnostic lands on the record
// that now stands there.
void erase_line(Lines& lines, std::size_t line) {
  lines.erase(lines.begin() + (line - 1));
}

void swap_lines(Lines& lines, std::size_t line) {
  std::swap(lines[line - 1], lines[line]);
}

// The worked example gives nothing, both alone and with fluxo.din.
TEST(CheckerClean, WorkedExampleWithAndWithoutItsPowerFlowFile) {
  EXPECT_EQ(diagnostics(join(worked_example())), std::vector<std::string>{});
  EXPECT_EQ(diagnostics(join(worked_example()), worked_example_din()), std::vector<std::string>{});
}

// The title is free text: trailing blanks there give no F16, and a short title gives no F13,
// unlike a record.
TEST(CheckerClean, TitleMayEndInBlanksOrBeShort) {
  Lines lines = worked_example();
  lines[0] += "   ";
  EXPECT_EQ(diagnostics(join(lines)), std::vector<std::string>{});
  lines[0] = "CASO EXEMPLO";
  EXPECT_EQ(diagnostics(join(lines)), std::vector<std::string>{});
}

// Severity::Error prints as "erro" and Warning as "aviso"; the code goes last, in brackets.
TEST(CheckerFormat, DiagnosticIsFileLineColumnSeverityMessageAndCode) {
  EXPECT_EQ(check::to_text({"caso.dad", 12, 41, check::Severity::Error, "F12",
                            "campo XLD (F10.5) nao e um numero"}),
            "caso.dad:12:41: erro: campo XLD (F10.5) nao e um numero [F12]");
  EXPECT_EQ(check::to_text({"caso.dad", 25, 41, check::Severity::Warning, "W02",
                            "XLD = 1.90000 nao e menor que XD = 1.80000"}),
            "caso.dad:25:41: aviso: XLD = 1.90000 nao e menor que XD = 1.80000 [W02]");
}

// The name both names the test and, for the line-end cases, picks how the lines are joined.
struct Broken {
  const char* name;
  std::function<void(Lines&)> edit;
  const char* diagnostic;  // the one diagnostic the edit gives
};

// GoogleTest shows this for the parameter; naming the expected diagnostic makes a failure
// readable.
void PrintTo(const Broken& b, std::ostream* os) {
  *os << b.name << " -> " << b.diagnostic;
}

class HandBroken : public ::testing::TestWithParam<Broken> {};

TEST_P(HandBroken, GivesExactlyOneDiagnostic) {
  Lines lines = worked_example();
  GetParam().edit(lines);
  std::string text = join(lines);
  if (std::string(GetParam().name).starts_with("lf_")) text = join(lines, "\n");
  if (std::string(GetParam().name) == "no_final_line_end") text.resize(text.size() - 2);
  if (std::string(GetParam().name) == "lf_on_one_line") {
    text = join(Lines(lines.begin(), lines.begin() + 8)) + lines[8] + "\n" +
           join(Lines(lines.begin() + 9, lines.end()));
  }
  // The edit must give that one diagnostic and no other.
  EXPECT_EQ(diagnostics(text), std::vector<std::string>{GetParam().diagnostic});
}

const Broken kBroken[] = {
    // A field of asterisks, named with its width.
    {"asterisks_xld", [](Lines& l) { put(l, 10, 41, "**********"); },
     "dados.dad:10:41: erro: campo XLD (F10.5) preenchido com asteriscos [F08]"},
    {"asterisks_bus", [](Lines& l) { put(l, 10, 9, "**"); },
     "dados.dad:10:9: erro: campo BUS (I2) preenchido com asteriscos [F08]"},
    {"asterisks_tcl", [](Lines& l) { put(l, 5, 41, "**********"); },
     "dados.dad:5:41: erro: campo TCL (F10.3) preenchido com asteriscos [F08]"},
    {"asterisks_exty", [](Lines& l) { put(l, 17, 49, "**"); },
     "dados.dad:17:49: erro: campo EXTY (I2) preenchido com asteriscos [F08]"},
    {"asterisks_kesp", [](Lines& l) { put(l, 19, 1, "**********"); },
     "dados.dad:19:1: erro: campo KEsp (F10.3) preenchido com asteriscos [F08]"},
    {"asterisks_bus_value", [](Lines& l) { put(l, 8, 56, "*****"); },
     "dados.dad:8:56: erro: campo C56-60 (F5.2) preenchido com asteriscos [F08]"},
    // A deleted line: the record missing where it should stand.
    {"deleted_title", [](Lines& l) { erase_line(l, 1); },
     "dados.dad:1:1: erro: registro faltando: esperado titulo [F03]"},
    {"deleted_tempo", [](Lines& l) { erase_line(l, 4); },
     "dados.dad:4:1: erro: registro faltando: esperado 'tempo' [F03]"},
    {"deleted_empty", [](Lines& l) { erase_line(l, 6); },
     "dados.dad:6:1: erro: registro faltando: esperado registro vazio apos 'locfalt' [F03]"},
    {"deleted_first_bus", [](Lines& l) { erase_line(l, 7); },
     "dados.dad:7:1: erro: registro faltando: esperado 'barra' 1 [F03]"},
    {"deleted_branch", [](Lines& l) { erase_line(l, 9); },
     "dados.dad:9:1: erro: registro faltando: esperado 'ramo' 1 (NL = 1) [F03]"},
    {"deleted_maq_second_line", [](Lines& l) { erase_line(l, 11); },
     "dados.dad:11:1: erro: registro faltando: esperado segunda linha de 'maq' 1 [F03]"},
    {"deleted_co", [](Lines& l) { erase_line(l, 14); },
     "dados.dad:14:1: erro: registro faltando: esperado 'CO' do gerador 1 [F03]"},
    {"deleted_exc_second_line", [](Lines& l) { erase_line(l, 16); },
     "dados.dad:16:1: erro: registro faltando: esperado segunda linha de 'exc' 1 [F03]"},
    {"deleted_exc_third_line", [](Lines& l) { erase_line(l, 17); },
     "dados.dad:17:1: erro: registro faltando: esperado terceira linha de 'exc' 1 [F03]"},
    {"deleted_esp", [](Lines& l) { erase_line(l, 18); },
     "dados.dad:18:1: erro: registro faltando: esperado 'esp' 1 [F03]"},
    {"deleted_last", [](Lines& l) { erase_line(l, 20); },
     "dados.dad:20:1: erro: registro faltando: esperado estabilizador derivado da potencia eletrica do gerador 1 [F03]"},
    // Two records in the wrong order.
    {"swapped_tipfalt_tempo", [](Lines& l) { swap_lines(l, 3); },
     "dados.dad:3:1: erro: registro fora de ordem: 'tempo' antes de 'tipfalt' [F05]"},
    {"swapped_buses", [](Lines& l) { swap_lines(l, 7); },
     "dados.dad:7:1: erro: registro fora de ordem: 'barra' 2 antes de 'barra' 1 [F05]"},
    {"swapped_co_exc", [](Lines& l) { swap_lines(l, 14); },
     "dados.dad:14:1: erro: registro fora de ordem: 'exc' 1 antes de 'CO' do gerador 1 [F05]"},
    {"swapped_esp_stabiliser", [](Lines& l) { swap_lines(l, 18); },
     "dados.dad:18:1: erro: registro fora de ordem: estabilizador derivado da velocidade do gerador 1 antes de 'esp' 1 [F05]"},
    // A label typo.
    {"label_maq", [](Lines& l) { put(l, 10, 3, "k"); },
     "dados.dad:10:1: erro: rotulo esperado 'maq', encontrado 'mak' [F06]"},
    {"label_tipfalt", [](Lines& l) { put(l, 3, 6, "k"); },
     "dados.dad:3:1: erro: rotulo esperado 'tipfalt', encontrado 'tipfakt' [F06]"},
    {"label_barra", [](Lines& l) { put(l, 8, 5, "o"); },
     "dados.dad:8:1: erro: rotulo esperado 'barra', encontrado 'barro' [F06]"},
    {"label_rv", [](Lines& l) { put(l, 12, 2, "W"); },
     "dados.dad:12:1: erro: rotulo esperado 'RV', encontrado 'RW' [F06]"},
    {"label_swapped_for_another", [](Lines& l) { put(l, 15, 1, "esp"); },
     "dados.dad:15:1: erro: rotulo esperado 'exc', encontrado 'esp' [F06]"},
    // Line ends.
    {"lf_everywhere", [](Lines&) {},
     "dados.dad:1:81: erro: fim de linha sem CR (e nas 19 linhas seguintes) [F01]"},
    {"lf_on_one_line", [](Lines&) {}, "dados.dad:9:71: erro: fim de linha sem CR [F01]"},
    {"no_final_line_end", [](Lines&) {},
     "dados.dad:20:41: erro: ultima linha sem fim de linha [F02]"},
    // Blanks at the end of a record.
    {"extra_blank_tipfalt", [](Lines& l) { l[2] += " "; },
     "dados.dad:3:11: erro: brancos no fim do registro [F16]"},
    {"extra_blanks_maq", [](Lines& l) { l[10] += "   "; },
     "dados.dad:11:71: erro: brancos no fim do registro [F16]"},
    {"empty_record_of_blanks", [](Lines& l) { l[5] = "  "; },
     "dados.dad:6:1: erro: brancos no fim do registro [F16]"},
    // A tab, at its own column, whatever field it stands in.
    {"tab_before_the_code", [](Lines& l) { l[2] = "tipfalt\t 1"; },
     "dados.dad:3:8: erro: tabulacao no registro: o simulador le colunas; use brancos [F20]"},
    {"tab_inside_a_real", [](Lines& l) { put(l, 10, 42, "\t"); },
     "dados.dad:10:42: erro: tabulacao no registro: o simulador le colunas; use brancos [F20]"},
    {"tab_between_fields", [](Lines& l) { put(l, 9, 15, "\t"); },
     "dados.dad:9:15: erro: tabulacao no registro: o simulador le colunas; use brancos [F20]"},
    // A line longer than any record: one diagnostic where the record ends.
    {"title_of_a_hundred_thousand_characters", [](Lines& l) { l[0] += std::string(100000, 'x'); },
     "dados.dad:1:81: erro: linha de 100080 caracteres, mais longa que o registro (80 colunas) "
     "[F21]"},
    {"record_followed_by_blanks_and_text", [](Lines& l) { l[2] += std::string(300, ' ') + "x"; },
     "dados.dad:3:11: erro: linha de 311 caracteres, mais longa que o registro (10 colunas) [F21]"},
    // Records too many.
    {"bus_twice", [](Lines& l) { l.insert(l.begin() + 8, l[7]); },
     "dados.dad:9:1: erro: registro a mais [F04]"},
    {"line_after_the_end", [](Lines& l) { l.push_back(l.back()); },
     "dados.dad:21:1: erro: registro a mais [F04]"},
    {"lines_after_the_end",
     [](Lines& l) {
       // Three lines after the end give one F04 at the first of them, which counts the other two.
       l.insert(l.end(), {"x", "y", "z"});
     },
     "dados.dad:21:1: erro: registro a mais (e mais 2 registros ate o fim do arquivo) [F04]"},
    {"blank_line_inserted", [](Lines& l) { l.insert(l.begin() + 12, ""); },
     "dados.dad:13:1: erro: registro a mais [F04]"},
    // Fields the simulator cannot read, or reads otherwise than they look.
    {"not_a_number", [](Lines& l) { put(l, 10, 51, "   1.7x000"); },
     "dados.dad:10:51: erro: campo XQ (F10.5) nao e um numero [F12]"},
    {"not_an_integer", [](Lines& l) { put(l, 2, 18, "1.0"); },
     "dados.dad:2:11: erro: campo NG (I10) nao e um numero [F12]"},
    {"decimal_comma", [](Lines& l) { put(l, 10, 51, "   1,70000"); },
     "dados.dad:10:55: erro: virgula no campo XQ (F10.5) [F10]"},
    {"blank_inside_a_number", [](Lines& l) { put(l, 10, 51, "   1.7 000"); },
     "dados.dad:10:57: erro: branco dentro do campo XQ (F10.5) [F11]"},
    {"blank_field", [](Lines& l) { put(l, 10, 30, " "); },
     "dados.dad:10:30: erro: campo T (I1) em branco [F09]"},
    {"not_finite", [](Lines& l) { put(l, 19, 1, "  Infinity"); },
     "dados.dad:19:1: erro: campo KEsp (F10.3) nao e um numero finito [F12]"},
    {"record_cut_short", [](Lines& l) { l[3].resize(68); },
     "dados.dad:4:69: erro: registro termina antes do fim do campo TIF (F10.1) [F13]"},
    {"text_between_fields", [](Lines& l) { put(l, 9, 12, "DE"); },
     "dados.dad:9:12: erro: texto fora dos campos do registro [F14]"},
    {"text_after_the_record", [](Lines& l) { l[2] += "  x"; },
     "dados.dad:3:13: erro: texto alem do fim do registro [F15]"},
    {"wrong_bus_index", [](Lines& l) { put(l, 8, 7, "3"); },
     "dados.dad:8:6: erro: indice esperado 2, encontrado '3' [F07]"},
    {"wrong_generator_index", [](Lines& l) { put(l, 18, 5, "2"); },
     "dados.dad:18:4: erro: indice esperado 1, encontrado '2' [F07]"},
    {"index_of_asterisks_that_fits", [](Lines& l) { put(l, 7, 6, "**"); },
     "dados.dad:7:6: erro: indice esperado 1, encontrado '**' [F07]"},
    // One character too many or too few shifts the fields after it: one diagnostic, where the
    // shift begins.
    {"blank_inserted_mid_line", [](Lines& l) { l[9].insert(42, " "); },
     "dados.dad:10:41: erro: branco a mais; os campos seguintes estao deslocados [F17]"},
    {"digit_inserted_mid_line", [](Lines& l) { l[14].insert(25, "7"); },
     "dados.dad:15:26: erro: caractere a mais; os campos seguintes estao deslocados [F17]"},
    {"blank_deleted_mid_line", [](Lines& l) { l[15].erase(12, 1); },
     "dados.dad:16:11: erro: falta um caractere; os campos seguintes estao deslocados [F17]"},
    {"label_letter_deleted", [](Lines& l) { l[17].erase(1, 1); },
     "dados.dad:18:2: erro: falta um caractere; os campos seguintes estao deslocados [F17]"},
    // Counts of "dimsist" that the blocks do not keep to.
    {"nb_too_large", [](Lines& l) { put(l, 2, 10, "3"); },
     "dados.dad:9:1: erro: registro faltando: esperado 'barra' 3 (NB = 3) [F03]"},
    {"nb_too_small", [](Lines& l) { put(l, 2, 10, "1"); },
     "dados.dad:8:1: erro: registro a mais: 'barra' 2 alem de NB = 1 [F04]"},
    {"nl_too_large", [](Lines& l) { put(l, 2, 30, "4"); },
     "dados.dad:10:1: erro: registro faltando: esperado 'ramo' 2 (NL = 4) [F03]"},
    {"ng_too_large", [](Lines& l) { put(l, 2, 20, "2"); },
     "dados.dad:21:1: erro: registro faltando: esperado 'maq' 2 (NG = 2) [F03]"},
};

// The names are plain identifiers already, so they are used as given.
INSTANTIATE_TEST_SUITE_P(Checker, HandBroken, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CheckerCounts, NoGeneratorCountedBeforeAMachineRecord) {
  // NG 0 is a count that reads as nothing typed; the "maq" record after it is one too many.
  Lines lines = worked_example();
  // NG fills columns 11-20 (I10), so a 0 typed at column 20 reads as 0. The warning points at the
  // field's start, column 11, and the one 'maq' record becomes one too many.
  put(lines, 2, 20, "0");
  EXPECT_EQ(diagnostics(join(lines)),
            (std::vector<std::string>{
                "dados.dad:2:11: aviso: NG = 0: contagens digitadas fora de seus marcadores sao "
                "lidas como 0 [W01]",
                "dados.dad:10:1: erro: registro a mais: 'maq' 1 alem de NG = 0 [F04]"}));
}

// An empty text still gives one diagnostic: the first record expected, the title.
TEST(CheckerEnds, EmptyFileLacksItsTitle) {
  EXPECT_EQ(diagnostics(""), std::vector<std::string>{
                                 "dados.dad:1:1: erro: registro faltando: esperado titulo [F03]"});
}

TEST(CheckerEnds, FileCutShortNamesTheFirstRecordMissingOnly) {
  Lines lines = worked_example();
  lines.resize(11);
  EXPECT_EQ(diagnostics(join(lines)),
            std::vector<std::string>{
                "dados.dad:12:1: erro: registro faltando: esperado 'RV' do gerador 1 [F03]"});
}

TEST(CheckerEnds, SeveralProblemsComeInLineOrder) {
  Lines lines = worked_example();
  put(lines, 19, 1, "**********");
  swap_lines(lines, 3);
  lines[9] += " ";
  EXPECT_EQ(diagnostics(join(lines)),
            (std::vector<std::string>{
                "dados.dad:3:1: erro: registro fora de ordem: 'tempo' antes de 'tipfalt' [F05]",
                "dados.dad:10:81: erro: brancos no fim do registro [F16]",
                "dados.dad:19:1: erro: campo KEsp (F10.3) preenchido com asteriscos [F08]"}));
}

// The records of one generator after the network of the worked example, with values that decide
// what follows: the machine model type T and the stabiliser topology.
Lines with_generator(const std::string& t, const Lines& after_maq) {
  // The first 9 lines run from the title through the branch. In the 'maq' line the model type t
  // stands at column 30, where the blank_field case reports the field T.
  Lines lines = worked_example();
  lines.resize(9);
  lines.push_back("maq 1    1         1         " + t +
                  "   0.00000   0.30000   1.70000   1.80000   3.00000");
  lines.push_back("   0.00000   1.00000   1.00000   6.00000   0.00000   0.00000   0.00000");
  lines.insert(lines.end(), after_maq.begin(), after_maq.end());
  return lines;
}

Lines regulator_excitation_esp(const std::string& topology) {
  const Lines full = worked_example();
  Lines lines(full.begin() + 11, full.begin() + 17);
  lines.push_back("esp 1    " + topology + "   0.10000  -0.10000");
  return lines;
}

// kModel3 is the record a T 3 generator needs before its regulator. kFour and kZeros are
// four-value, 40-column records, the length the cases give for zero or one stage; kSix has six
// values in 60 columns, for two stages.
const std::string kModel3 = "      0.50      0.60      0.03      0.05      0.25      0.15";
const std::string kFour = "    20.000    10.000     0.500     0.050";
const std::string kSix = "    20.000    10.000     0.020     0.300     0.050     0.050";
const std::string kZeros = "     0.000     0.000     0.000     0.000";

// A whole data file and the diagnostics it must give, in order; an empty list means clean.
struct Decided {
  const char* name;
  Lines lines;
  std::vector<std::string> diagnostics;
};

void PrintTo(const Decided& d, std::ostream* os) {
  *os << d.name << " (" << d.diagnostics.size() << " diagnostics)";
}

class DecidedByTheFile : public ::testing::TestWithParam<Decided> {};

TEST_P(DecidedByTheFile, RecordsFollowTheValues) {
  EXPECT_EQ(diagnostics(join(GetParam().lines)), GetParam().diagnostics);
}

const Decided kDecided[] = {
    {"t0_ends_the_pass", with_generator("0", {}), {}},
    {"t2_ends_the_pass", with_generator("2", {}), {}},
    {"t2_with_regulator_records",
     with_generator("2", regulator_excitation_esp("1         0         0         0")),
     {"dados.dad:12:1: erro: registro a mais (e mais 6 registros ate o fim do arquivo) [F04]"}},
    {"t3_has_model3_data",
     [] {
       // The model-3 record comes first, then regulator, excitation and 'esp', then the two
       // stabiliser records.
       Lines after{kModel3};
       for (const std::string& l : regulator_excitation_esp("1         0         0         0"))
         after.push_back(l);
       after.push_back(kFour);
       after.push_back(kZeros);
       return with_generator("3", after);
     }(),
     {}},
    {"t3_without_model3_data",
     [] {
       // Without kModel3 the regulator stands where the model-3 data should, and only that missing
       // record is reported.
       Lines after = regulator_excitation_esp("1         0         0         0");
       after.push_back(kFour);
       after.push_back(kZeros);
       return with_generator("3", after);
     }(),
     {"dados.dad:12:1: erro: registro faltando: esperado dados do modelo 3 do gerador 1 [F03]"}},
    {"t7_goes_on_like_t1",
     [] {
       // T 7 gets E04 at the T field, column 30, and the records that follow are checked as those
       // of T 1.
       Lines after = regulator_excitation_esp("1         0         0         0");
       after.push_back(kFour);
       after.push_back(kZeros);
       return with_generator("7", after);
     }(),
     {"dados.dad:10:30: erro: T = 7: o tipo de modelo de maquina e 0, 1, 2 ou 3 (o KOLVEN trata "
      "outro digito como 1, o simulador le o digito) [E04]"}},
    {"both_stabilisers_absent",
     [] {
       // Zero stages for both stabilisers still take two records, here of zeros.
       Lines after = regulator_excitation_esp("0         0         0         0");
       after.push_back(kZeros);
       after.push_back(kZeros);
       return with_generator("1", after);
     }(),
     {}},
    {"two_stages_complex_zeros_and_two_stages_real_zeros",
     [] {
       // Two stages take six values in each of the two records.
       Lines after = regulator_excitation_esp("2         2         1         0");
       after.push_back(kSix);
       after.push_back(kSix);
       return with_generator("1", after);
     }(),
     {}},
    {"two_stages_of_an_unoffered_zero_type_have_no_record",
     [] {
       // IZW 5 with two stages leaves that stabiliser without a record, so only one record follows
       // and E15 is the sole diagnostic.
       Lines after = regulator_excitation_esp("2         1         5         0");
       after.push_back(kFour);
       return with_generator("1", after);
     }(),
     {"dados.dad:18:21: erro: IZW = 5 com NLLW = 2: o tipo de numerador e 0 (zeros reais) ou 1 "
      "(zeros complexos); com outro valor o estabilizador fica sem registro [E15]"}},
    {"three_stages_have_no_record",
     [] {
       // Three stages leave the stabiliser without a record: one record follows, and E14 is
       // reported.
       Lines after = regulator_excitation_esp("3         0         0         0");
       after.push_back(kZeros);
       return with_generator("1", after);
     }(),
     {"dados.dad:18:10: erro: NLLW = 3: o numero de estagios e 0, 1 ou 2; com outro valor o "
      "estabilizador fica sem registro [E14]"}},
    {"stage_count_of_asterisks_is_beyond_the_choices",
     [] {
       // Asterisks in NLLW are treated like a count beyond the choices: only one record is
       // expected, and only F08 is reported.
       Lines after = regulator_excitation_esp("*         0         0         0");
       after.push_back(kZeros);
       return with_generator("1", after);
     }(),
     {"dados.dad:18:10: erro: campo NLLW (I1) preenchido com asteriscos [F08]"}},
    {"stage_count_of_asterisks_leaves_no_room_for_a_speed_record",
     [] {
       // Read as "unknown", the two stabiliser lines would be taken as both stabilisers.
       Lines after = regulator_excitation_esp("*         0         0         0");
       after.push_back(kFour);
       after.push_back(kZeros);
       return with_generator("1", after);
     }(),
     {"dados.dad:18:10: erro: campo NLLW (I1) preenchido com asteriscos [F08]",
      "dados.dad:20:1: erro: registro a mais [F04]"}},
    {"stage_count_unreadable_counts_the_records",
     [] {
       // An unreadable count, unlike asterisks, leaves the number of records to the file: two
       // follow, and only F12 is given.
       Lines after = regulator_excitation_esp("x         0         0         0");
       after.push_back(kFour);
       after.push_back(kZeros);
       return with_generator("1", after);
     }(),
     {"dados.dad:18:10: erro: campo NLLW (I1) nao e um numero [F12]"}},
    {"one_stage_given_six_values",
     [] {
       // One stage allows 40 columns. In kSix the text from column 41 is "     0.020", whose first
       // non-blank is at column 46, where F15 is placed.
       Lines after = regulator_excitation_esp("1         0         0         0");
       after.push_back(kSix);
       after.push_back(kZeros);
       return with_generator("1", after);
     }(),
     {"dados.dad:19:46: erro: texto alem do fim do registro [F15]"}},
};

INSTANTIATE_TEST_SUITE_P(Checker, DecidedByTheFile, ::testing::ValuesIn(kDecided),
                         [](const auto& info) { return std::string(info.param.name); });

// A perturbation case: one bus, no branch, `ng` generators of T 0 at buses 1, 2, ..., the
// perturbation records given.
const std::string kBus =
    "barra 1  1   1.00000   0.00000   0.00000   0.00000    0 0.00   0.00000   0.00000";
// The second 'maq' line, the same as in with_generator.
const std::string kMaqSecondLine =
    "   0.00000   1.00000   1.00000   6.00000   0.00000   0.00000   0.00000";

Lines perturbation_case(int ng, const std::string& code, const Lines& records) {
  // NB 1 ends at column 10, and ng is right-aligned in columns 11-20, NG's field, so a count of 10
  // reads "        10"; the other four counts are 0.
  char size[128];
  std::snprintf(size, sizeof size, "dimsist  1%10d         0         0         0         0", ng);
  Lines lines{"PERTURBACAO", size, "tipfalt  " + code,
              "tempo  0.0     0.010     0.010     2.000     0.010     0.010       2.0"};
  lines.insert(lines.end(), records.begin(), records.end());
  lines.push_back(kBus);
  // %2d puts generator g's index at columns 4-5 and its bus at columns 9-10; RecordLengthFollowsNg
  // shows no diagnostic for buses 2 and 3 with only bus 1 given. T 0 keeps each generator to its
  // two 'maq' lines.
  for (int g = 1; g <= ng; ++g) {
    char maq[160];
    std::snprintf(
        maq, sizeof maq,
        "maq%2d   %2d         1         0   0.00000   0.30000   1.70000   1.80000   3.00000", g, g);
    lines.push_back(maq);
    lines.push_back(kMaqSecondLine);
  }
  return lines;
}

// Eight values, the most the first perturbation record takes: the label and first value fill
// columns 1-10, and each further value ten more.
const std::string kEightValues =
    "vel0  0.50      1.00      2.00      3.00      4.00      5.00      6.00      7.00";

// A record of ng values ends at column 10 * ng: with ng 3 the three values fit in 30 columns. With
// ng 0 'ang0' stands alone, with only the W01 warning. With ng 2 the record ends at 20, so "
// 2.00", first non-blank at column 27, lies beyond it.
TEST(CheckerPerturbation, RecordLengthFollowsNg) {
  EXPECT_EQ(diagnostics(join(perturbation_case(3, "6", {"vel0  0.50     -1.25      2.00"}))),
            std::vector<std::string>{});
  EXPECT_EQ(diagnostics(join(perturbation_case(0, "7", {"ang0"}))),
            std::vector<std::string>{"dados.dad:2:11: aviso: NG = 0: contagens digitadas fora de "
                                     "seus marcadores sao lidas como 0 [W01]"});
  EXPECT_EQ(diagnostics(join(perturbation_case(2, "7", {"ang0  0.50     -1.25      2.00"}))),
            std::vector<std::string>{"dados.dad:5:27: erro: texto alem do fim do registro [F15]"});
}

TEST(CheckerPerturbation, MoreThanEightGeneratorsContinueOnASecondRecord) {
  EXPECT_EQ(diagnostics(join(perturbation_case(10, "6", {kEightValues, "      8.00      9.00"}))),
            std::vector<std::string>{});
  EXPECT_EQ(
      diagnostics(join(perturbation_case(10, "6", {kEightValues}))),
      std::vector<std::string>{
          "dados.dad:6:1: erro: registro faltando: esperado continuacao das perturbacoes [F03]"});
}

// Code 7 expects the label 'ang0', so the 'vel0' record is reported as a wrong label.
TEST(CheckerPerturbation, LabelFollowsTheCode) {
  EXPECT_EQ(diagnostics(join(perturbation_case(3, "7", {"vel0  0.50     -1.25      2.00"}))),
            std::vector<std::string>{
                "dados.dad:5:1: erro: rotulo esperado 'ang0', encontrado 'vel0' [F06]"});
}

TEST(CheckerUnknownCounts, BusCountOfAsterisksCountsTheBusesByLabel) {
  Lines lines = worked_example();
  put(lines, 2, 8, "***");
  EXPECT_EQ(diagnostics(join(lines)),
            std::vector<std::string>{
                "dados.dad:2:8: erro: campo NB (I3) preenchido com asteriscos [F08]"});
  lines.insert(lines.begin() + 8,
               "barra 3  3   1.00000   0.00000   0.00000   0.00000    0 0.00   "
               "0.00000   0.00000");
  EXPECT_EQ(diagnostics(join(lines)),
            std::vector<std::string>{
                "dados.dad:2:8: erro: campo NB (I3) preenchido com asteriscos [F08]"});
}

// TIPO fills columns 8-10. With it unreadable, the 'vel0' label tells which record this is, so no
// other diagnostic follows.
TEST(CheckerUnknownCounts, UnreadableCodeIsToldByTheNextLabel) {
  Lines lines = perturbation_case(3, "x", {"vel0  0.50     -1.25      2.00"});
  EXPECT_EQ(diagnostics(join(lines)),
            std::vector<std::string>{"dados.dad:3:8: erro: campo TIPO (I3) nao e um numero [F12]"});
}

// Without 'dimsist' no count is known; only the missing record is reported, and the blocks are
// taken from their labels.
TEST(CheckerUnknownCounts, MissingDimsistLeavesEveryCountToTheLabels) {
  Lines lines = worked_example();
  erase_line(lines, 2);
  EXPECT_EQ(
      diagnostics(join(lines)),
      std::vector<std::string>{"dados.dad:2:1: erro: registro faltando: esperado 'dimsist' [F03]"});
}

TEST(CheckerRunningIndex, IndexBeyondTheFieldIsAsterisksAndNotAProblem) {
  // Bus 100 of a network: its index does not fit I2.
  Lines lines = worked_example();
  lines.erase(lines.begin() + 6, lines.begin() + 8);
  for (int b = 1; b <= 100; ++b) {
    char bus[96];
    std::snprintf(
        bus, sizeof bus,
        "barra%2d  1   1.00000   0.00000   0.00000   0.00000    0 0.00   0.00000   0.00000", b);
    std::string record = bus;
    // %2d writes 100 in three columns; replacing them with "**" restores the record width, as an
    // I2 field too narrow for its value is written.
    if (b == 100) record.replace(5, 3, "**");
    lines.insert(lines.begin() + 5 + b, record);
  }
  // NB is I3 at columns 8-10, so 100 fits.
  put(lines, 2, 8, "100");
  EXPECT_EQ(diagnostics(join(lines)), std::vector<std::string>{});
  // Bus 99 deleted: the record of bus 100 does not stand in for it.
  erase_line(lines, 105);
  EXPECT_EQ(diagnostics(join(lines)),
            std::vector<std::string>{
                "dados.dad:105:1: erro: registro faltando: esperado 'barra' 99 [F03]"});
}

TEST(CheckerPowerFlow, ValueThatDiffersFromItsLineShowsTheValueExpected) {
  std::string din = worked_example_din();
  din.replace(din.find("  -5.00000"), 10, "  -4.00000");
  EXPECT_EQ(
      diagnostics(join(worked_example()), din),
      std::vector<std::string>{
          "dados.dad:8:21: erro: campo C21-30 (F10.5) difere da linha 2 de fluxo.din: esperado '  -4.00000' [F18]"});
}

TEST(CheckerPowerFlow, BranchValuesAreComparedToo) {
  Lines lines = worked_example();
  put(lines, 9, 29, " 3");
  EXPECT_EQ(
      diagnostics(join(lines), worked_example_din()),
      std::vector<std::string>{
          "dados.dad:9:29: erro: campo PARA (I2) difere da linha 3 de fluxo.din: esperado ' 2' [F18]"});
}

TEST(CheckerPowerFlow, ValuesAreComparedAsTheyReadNotAsTheyLook) {
  // The network transfer copies values: a real without its point and a bus integer typed at the
  // left of its field give the same record.
  std::string din = worked_example_din();
  // Read under F10.5, the digits 105000 without a point give 1.05000, the value written in the
  // data file.
  din.replace(din.find("   1.05000"), 10, "    105000");
  // The bus number moved to the left of its 10-column field still reads as the same integer, so
  // neither edit gives a diagnostic.
  din.replace(din.find("BUS-A    1"), 10, "BUS-A  1  ");
  EXPECT_EQ(diagnostics(join(worked_example()), din), std::vector<std::string>{});
}

TEST(CheckerPowerFlow, CrLfLineEndsOfThePowerFlowFileAreFine) {
  std::string din;
  // Turns each "\n" of the power-flow text into "\r\n"; unlike the data file, its line ends give
  // no diagnostic.
  for (const char c : worked_example_din())
    din += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(diagnostics(join(worked_example()), din), std::vector<std::string>{});
}

TEST(CheckerPowerFlow, FieldThatDoesNotConvertIsShownInThePowerFlowFile) {
  std::string din = worked_example_din();
  din.replace(din.find("   0.10000   0.00000   0.05000"), 10, "   0.1x000");
  EXPECT_EQ(
      diagnostics(join(worked_example()), din),
      std::vector<std::string>{
          "fluxo.din:3:41: erro: campo C31-50 (parte imaginaria) (F10.5) nao e um numero [F12]"});
}

TEST(CheckerPowerFlow, FileEndsBeforeTheLineOfARecord) {
  std::string din = worked_example_din();
  din.resize(din.find("LT-01"));
  EXPECT_EQ(diagnostics(join(worked_example()), din),
            std::vector<std::string>{
                "dados.dad:9:1: erro: arquivo fluxo.din termina antes da linha 3 [F19]"});
  // A line of the byte 26 alone ends it the same way.
  EXPECT_EQ(diagnostics(join(worked_example()), din + "\x1a\n" + "LT-01" + din.substr(5, 80)),
            std::vector<std::string>{
                "dados.dad:9:1: erro: arquivo fluxo.din termina antes da linha 3 [F19]"});
}

TEST(CheckerPowerFlow, MissingBusRecordSkipsItsLine) {
  Lines lines = worked_example();
  // Without bus 1 the later records shift up. Only the missing record is reported, with no
  // comparison diagnostic for the shifted records against fluxo.din.
  erase_line(lines, 7);
  EXPECT_EQ(
      diagnostics(join(lines), worked_example_din()),
      std::vector<std::string>{"dados.dad:7:1: erro: registro faltando: esperado 'barra' 1 [F03]"});
}

}  // namespace
}  // namespace kolven::check_test
