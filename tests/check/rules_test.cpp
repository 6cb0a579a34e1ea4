// The rules for the values, each on the sample case of examples/ (caso.dad with its caso.din),
// which checks clean, with one slip planted: each slip gives its one diagnostic at the line and
// first column of the field, with the values in the message and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "check/checker.hpp"
#include "tests/check/samples.hpp"
#include "tests/support/run.hpp"

namespace kolven::check_test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// KOLVEN_SOURCE_DIR comes from the build. The sample case is read from the source tree, not copied
// into a scratch directory.
const fs::path kExamples = fs::path(KOLVEN_SOURCE_DIR) / "examples";

// Splits on CR LF pairs only. A lone LF stays inside its line, and any text after the last CR LF
// is dropped. For example, "a\r\nb\r\n" gives {"a", "b"}, and "a\r\nb" gives {"a"}.
Lines lines_of_crlf(const std::string& bytes) {
  Lines lines;
  std::size_t from = 0;
  // from jumps past both bytes of each pair, so the next search starts at the first character of
  // the following line.
  for (std::size_t at; (at = bytes.find("\r\n", from)) != std::string::npos; from = at + 2)
    lines.push_back(bytes.substr(from, at - from));
  return lines;
}

// Checks the joined lines against din and renders each diagnostic as text, in the checker's order.
// As the expectations below show, the rendered texts name the file "dados.dad", not "caso.dad".
std::vector<std::string> diagnostics(const Lines& dad, const std::string& din) {
  std::vector<std::string> out;
  for (const check::Diagnostic& d : check::check_text(join(dad), din, true).diagnostics)
    out.push_back(check::to_text(d));
  return out;
}

// Overwrites line `line` (from 1) from column `column` (from 1) with `text`.
void put(Lines& lines, std::size_t line, std::size_t column, const std::string& text) {
  std::string& l = lines[line - 1];
  l.replace(column - 1, text.size(), text);
}

// One planted slip. name becomes the test's suffix, plant edits the sample's dad lines, its din
// text or both, and diagnostic is the single text the checker must give afterwards.
struct Slip {
  const char* name;
  std::function<void(Lines& dad, std::string& din)> plant;
  const char* diagnostic;
};

// googletest calls this to print a parameter in failure output. Without it, a Slip would be shown
// as raw bytes.
void PrintTo(const Slip& s, std::ostream* os) {
  *os << s.name << " -> " << s.diagnostic;
}

class PlantedSlip : public ::testing::TestWithParam<Slip> {};

// The baseline for PlantedSlip: the untouched sample gives no diagnostic, so whatever a slip case
// reports comes from its own edit.
TEST(SampleCase, ChecksCleanWithItsPowerFlowFile) {
  const Lines dad = lines_of_crlf(testing::read_file(kExamples / "caso.dad"));
  const std::string din = testing::read_file(kExamples / "caso.din");
  EXPECT_EQ(diagnostics(dad, din), std::vector<std::string>{});
}

// Each case reads a fresh copy of both files, so the edits of one slip never carry into another.
TEST_P(PlantedSlip, GivesItsOneDiagnostic) {
  Lines dad = lines_of_crlf(testing::read_file(kExamples / "caso.dad"));
  std::string din = testing::read_file(kExamples / "caso.din");
  GetParam().plant(dad, din);
  // Comparing against a one-element vector requires the slip to give its own diagnostic and no
  // knock-on ones.
  EXPECT_EQ(diagnostics(dad, din), std::vector<std::string>{GetParam().diagnostic});
}

// The lines of caso.dad: 2 "dimsist", 4 "tempo", 5 "locfalt", 7-15 "barra", 16-24 "ramo";
// generator 1 (T 1, K 1, a two-stage speed-derived stabiliser): 25-26 "maq", 30-32 "exc",
// 33 "esp", 34-35 its stabilisers; generator 2 (T 3, K 3, one stage speed, two stages complex
// power): 36-37 "maq", 38 model 3, 42-44 "exc", 45 "esp", 46-47; generator 3 (T 0): 48-49.
const Slip kSlips[] = {
    {"dt_zero", [](Lines& l, std::string&) { put(l, 4, 11, "     0.000"); },
     "dados.dad:4:11: erro: DT = 0.000: o passo de integracao deve ser maior que zero [E01]"},
    {"tif_not_above_dt", [](Lines& l, std::string&) { put(l, 4, 31, "     0.005"); },
     "dados.dad:4:31: erro: TIF = 0.005 nao e maior que DT = 0.005: a simulacao termina antes do "
     "primeiro passo [E02]"},
    {"model_type_7", [](Lines& l, std::string&) { put(l, 25, 30, "7"); },
     "dados.dad:25:30: erro: T = 7: o tipo de modelo de maquina e 0, 1, 2 ou 3 (o KOLVEN trata "
     "outro digito como 1, o simulador le o digito) [E04]"},
    {"inertia_zero", [](Lines& l, std::string&) { put(l, 25, 71, "   0.00000"); },
     "dados.dad:25:71: erro: H = 0.00000: a constante de inercia deve ser maior que zero [E05]"},
    {"xld_zero", [](Lines& l, std::string&) { put(l, 25, 41, "   0.00000"); },
     "dados.dad:25:41: erro: XLD = 0.00000: a reatancia deve ser maior que zero [E06]"},
    {"xd_negative", [](Lines& l, std::string&) { put(l, 36, 61, "  -0.89580"); },
     "dados.dad:36:61: erro: XD = -0.89580: a reatancia deve ser maior que zero [E06]"},
    {"tld0_zero", [](Lines& l, std::string&) { put(l, 26, 31, "   0.00000"); },
     "dados.dad:26:31: erro: TLD0 = 0.00000 com T = 1: a constante de tempo transitoria de eixo-d "
     "deve ser maior que zero [E07]"},
    {"tlld_zero", [](Lines& l, std::string&) { put(l, 38, 21, "      0.00"); },
     "dados.dad:38:21: erro: TLLD = 0.00: a constante de tempo do modelo 3 deve ser maior que "
     "zero [E08]"},
    {"excitation_type_7", [](Lines& l, std::string&) { put(l, 30, 10, "7"); },
     "dados.dad:30:10: erro: K = 7: o tipo do sistema de excitacao e 1, 2, 3, 4, 5, 6 ou 8 [E09]"},
    {"te_zero", [](Lines& l, std::string&) { put(l, 30, 61, "   0.00000"); },
     "dados.dad:30:61: erro: TE = 0.00000 com K = 1: TE obrigatoriamente diferente de zero para "
     "modelos 1,2,5,6,8 [E10]"},
    {"ke_for_model_3", [](Lines& l, std::string&) { put(l, 42, 51, "   1.00000"); },
     "dados.dad:42:51: erro: KE = 1.00000 com K = 3: KE, TE, AX e BX devem ser iguais a zero para "
     "os modelos 3 e 4 [E11]"},
    {"bx_for_model_3", [](Lines& l, std::string&) { put(l, 43, 1, "   1.55500"); },
     "dados.dad:43:1: erro: BX = 1.55500 com K = 3: KE, TE, AX e BX devem ser iguais a zero para "
     "os modelos 3 e 4 [E11]"},
    {"exty_2", [](Lines& l, std::string&) { put(l, 32, 49, " 2"); },
     "dados.dad:32:49: erro: EXTY = 2: EXTY e 0 (VMAX e VMIN usados como limites) ou 1 (limites "
     "funcoes da tensao terminal) [E12]"},
    {"vmin_equal_to_vmax", [](Lines& l, std::string&) { put(l, 30, 41, "   5.00000"); },
     "dados.dad:30:31: erro: VMAX = 5.00000 nao e maior que VMIN = 5.00000: o limite superior do "
     "amplificador deve ficar acima do inferior [E13]"},
    {"three_stages",
     [](Lines& l, std::string&) {
       put(l, 45, 11, "         3");
       l.erase(l.begin() + 46);  // the power-derived stabiliser has no record then
     },
     "dados.dad:45:11: erro: NLLP = 3: o numero de estagios e 0, 1 ou 2; com outro valor o "
     "estabilizador fica sem registro [E14]"},
    {"zero_type_5",
     [](Lines& l, std::string&) {
       put(l, 45, 31, "         5");
       l.erase(l.begin() + 46);
     },
     "dados.dad:45:31: erro: IZP = 5 com NLLP = 2: o tipo de numerador e 0 (zeros reais) ou 1 "
     "(zeros complexos); com outro valor o estabilizador fica sem registro [E15]"},
    // The same slips edited by hand, the record of the value it had still in the file.
    {"three_stages_by_hand", [](Lines& l, std::string&) { put(l, 33, 10, "3"); },
     "dados.dad:33:10: erro: NLLW = 3: o numero de estagios e 0, 1 ou 2; com outro valor o "
     "estabilizador fica sem registro [E14]"},
    {"zero_type_5_by_hand", [](Lines& l, std::string&) { put(l, 33, 21, "         5"); },
     "dados.dad:33:21: erro: IZW = 5 com NLLW = 2: o tipo de numerador e 0 (zeros reais) ou 1 "
     "(zeros complexos); com outro valor o estabilizador fica sem registro [E15]"},
    {"washout_zero", [](Lines& l, std::string&) { put(l, 46, 11, "     0.000"); },
     "dados.dad:46:11: erro: TW = 0.000: a constante de tempo do bloco washout deve ser maior que "
     "zero [E16]"},
    {"tden_zero", [](Lines& l, std::string&) { put(l, 46, 31, "     0.000"); },
     "dados.dad:46:31: erro: Tden = 0.000: a constante de tempo do ESP divide e deve ser maior que "
     "zero [E17]"},
    {"t4w_zero", [](Lines& l, std::string&) { put(l, 34, 51, "     0.000"); },
     "dados.dad:34:51: erro: T4w = 0.000: a constante de tempo do ESP divide e deve ser maior que "
     "zero [E17]"},
    {"faulted_line_beyond_nl", [](Lines& l, std::string&) { put(l, 5, 8, " 12"); },
     "dados.dad:5:8: erro: LF = 12 maior que NL = 9: a linha sob falta nao existe [E18]"},
    {"xlq_written_zero", [](Lines& l, std::string&) { put(l, 38, 11, "      0.00"); },
     "dados.dad:38:11: erro: XLQ = 0.00: a reatancia deve ser maior que zero; este registro guarda "
     "2 casas decimais, e uma reatancia abaixo de 0.005 (maquina grande na base de 100 MVA) sai "
     "0.00 [E20]"},
    {"xld_above_xd", [](Lines& l, std::string&) { put(l, 25, 41, "   0.16080"); },
     "dados.dad:25:41: aviso: XLD = 0.16080 nao e menor que XD = 0.14600: a reatancia transitoria "
     "deve ficar abaixo da sincrona [W02]"},
    {"xq_zero", [](Lines& l, std::string&) { put(l, 25, 51, "   0.00000"); },
     "dados.dad:25:51: aviso: XQ = 0.00000 com T = 1: a reatancia de eixo-q deve ser maior que "
     "zero [W03]"},
    {"xlld_above_xld", [](Lines& l, std::string&) { put(l, 38, 41, "      0.15"); },
     "dados.dad:38:41: aviso: XLLD = 0.15 nao e menor que XLD = 0.11980: a reatancia "
     "subtransitoria deve ficar abaixo da transitoria [W04]"},
    {"xl_above_xlld", [](Lines& l, std::string&) { put(l, 38, 51, "      0.10"); },
     "dados.dad:38:51: aviso: XL = 0.10 nao e menor que XLLD = 0.09: a reatancia de dispersao deve "
     "ficar abaixo da subtransitoria [W05]"},
    {"xlq_above_xq", [](Lines& l, std::string&) { put(l, 38, 11, "      0.90"); },
     "dados.dad:38:11: aviso: XLQ = 0.90 nao e menor que XQ = 0.86450: a reatancia transitoria de "
     "eixo-q deve ficar abaixo da sincrona [W06]"},
    {"tllq_above_tlq0", [](Lines& l, std::string&) { put(l, 38, 31, "      0.60"); },
     "dados.dad:38:31: aviso: TLLQ = 0.60 nao e menor que TLQ0 = 0.54: a constante de tempo "
     "subtransitoria deve ficar abaixo da transitoria [W07]"},
    {"resistance_negative", [](Lines& l, std::string&) { put(l, 25, 31, "  -0.01000"); },
     "dados.dad:25:31: aviso: R = -0.01000: o valor deve ser maior ou igual a zero [W08]"},
    {"ka_zero", [](Lines& l, std::string&) { put(l, 30, 11, "   0.00000"); },
     "dados.dad:30:11: aviso: KA = 0.00000: o ganho do amplificador deve ser maior que zero [W09]"},
    {"xvmin_equal_to_xvmax", [](Lines& l, std::string&) { put(l, 44, 31, "   6.00000"); },
     "dados.dad:44:21: aviso: XVMAX = 6.00000 nao e maior que XVMIN = 6.00000: o limite maximo do "
     "bloco lead-lag deve ficar acima do minimo [W10]"},
    {"tm4_zero", [](Lines& l, std::string&) { put(l, 44, 11, "   0.00000"); },
     "dados.dad:44:11: aviso: TM4 = 0.00000 com K = 3: a constante de tempo do bloco lead-lag "
     "divide e deve ser maior que zero [W11]"},
    {"tse_zero", [](Lines& l, std::string&) { put(l, 31, 21, "   0.00000"); },
     "dados.dad:31:21: aviso: TSE = 0.00000 com Mu_s = 0.06300: a constante de tempo da "
     "realimentacao derivativa deve ser maior que zero [W12]"},
    {"yvmin_equal_to_yvmax", [](Lines& l, std::string&) { put(l, 33, 51, "   0.10000"); },
     "dados.dad:33:41: aviso: YVMAX = 0.10000 nao e maior que YVMIN = 0.10000: o limite superior "
     "de saturacao do ESP deve ficar acima do inferior [W13]"},
    {"kesp_zero", [](Lines& l, std::string&) { put(l, 46, 1, "     0.000"); },
     "dados.dad:46:1: aviso: KEsp = 0.000: um estabilizador de ganho zero nao atua [W14]"},
    {"ta_below_two_steps", [](Lines& l, std::string&) { put(l, 30, 21, "   0.00500"); },
     "dados.dad:30:21: aviso: TA = 0.00500 menor que 2 x DT = 0.005: uma constante de tempo tao "
     "curta torna instavel a integracao [W15]"},
    {"t4w_below_two_steps", [](Lines& l, std::string&) { put(l, 34, 51, "     0.009"); },
     "dados.dad:34:51: aviso: T4w = 0.009 menor que 2 x DT = 0.005: uma constante de tempo tao "
     "curta torna instavel a integracao [W15]"},
    {"clearing_after_the_end", [](Lines& l, std::string&) { put(l, 5, 41, "     6.000"); },
     "dados.dad:5:41: aviso: TCL = 6.000 fora do intervalo entre 0 e TIF = 5.000: a falta deve ser "
     "eliminada durante a simulacao [W16]"},
    {"generator_off_the_network", [](Lines& l, std::string&) { put(l, 25, 9, "12"); },
     "dados.dad:25:9: aviso: BUS = 12 nao e barra da rede (primeiro inteiro de um registro "
     "'barra') [W17]"},
    {"two_generators_on_one_bus", [](Lines& l, std::string&) { put(l, 36, 9, " 1"); },
     "dados.dad:36:9: aviso: BUS = 1 ja e a barra do gerador 1 [W18]"},
    {"branch_to_no_bus",
     [](Lines& l, std::string& din) {
       // Bus 12 is beyond NB = 9. The matching branch line in caso.din is changed too, 20
       // characters for 20 characters so its columns stay put, and W19 is the only diagnostic
       // left.
       put(l, 19, 19, "12");
       din.replace(din.find("TR-4     4         2"), 20, "TR-4     4        12");
     },
     "dados.dad:19:19: aviso: DE = 12 nao e barra da rede; se NB e curto, uma linha de barra foi "
     "lida como ramo [W19]"},
    {"last_branch_not_read",
     [](Lines& l, std::string&) {
       put(l, 2, 21, "         8");
       l.erase(l.begin() + 23);
     },
     "dados.dad:2:8: aviso: fluxo.din tem 1 linha a mais que NB = 9 mais NL = 8: nao foi lida "
     "[W21]"},
    {"fault_beside_its_line", [](Lines& l, std::string&) { put(l, 5, 21, "         4"); },
     "dados.dad:5:11: aviso: a linha LF = 3 liga as barras 5 e 7, nao JK = 7 e JKK = 4 [W22]"},
    {"print_step_edited", [](Lines& l, std::string&) { put(l, 4, 21, "     0.010"); },
     "dados.dad:4:21: aviso: passo de impressao 0.010 difere do que DT = 0.005 e TIF = 5.000 dao: "
     "0.020 [W23]"},
    {"asterisks_skip_the_rules_that_need_them",
     [](Lines& l, std::string&) { put(l, 30, 61, "**********"); },
     "dados.dad:30:61: erro: campo TE (F10.5) preenchido com asteriscos [F08]"},
};

// Names each instance after its slip, for example Rules/PlantedSlip.GivesItsOneDiagnostic/dt_zero.
// googletest requires these names to be unique and made only of letters, digits and underscores,
// which every name in kSlips meets.
INSTANTIATE_TEST_SUITE_P(Rules, PlantedSlip, ::testing::ValuesIn(kSlips),
                         [](const auto& info) { return std::string(info.param.name); });

// Tests the bound from both sides: a value of exactly 2 x DT passes, and one unit in the last
// written place below it warns.
TEST(RulesEquality, RelationsThatHoldAsWrittenHold) {
  // TSEN 0.02000 and DT 0.010 meet "at least 2 x DT" (the worked example); TA of 0.02 does too.
  Lines lines = worked_example();
  lines[14].replace(20, 10, "   0.02000");
  EXPECT_EQ(check::check_text(join(lines)).diagnostics.size(), 0u);
  lines[14].replace(20, 10, "   0.01999");
  // ASSERT stops the test here unless there is exactly one diagnostic, so diagnostics[0] below is
  // only read when it exists.
  ASSERT_EQ(check::check_text(join(lines)).diagnostics.size(), 1u);
  EXPECT_EQ(check::check_text(join(lines)).diagnostics[0].code, "W15");
}

TEST(RulesCounts, CountsTypedBesideTheirMarkersAreOneWarning) {
  // NB, NG and NL typed in the columns the size line skips read as 0: no network, no generator.
  Lines lines = worked_example();
  // Keeps only the first six lines, so no bus, branch or generator record remains. The single
  // expected diagnostic shows that, with the counts read as 0, nothing is reported as missing or
  // extra.
  lines.resize(6);
  lines[1] = "dimsist  0         0         0         0         0         0";
  const check::Outcome o = check::check_text(join(lines), worked_example_din(), true);
  ASSERT_EQ(o.diagnostics.size(), 1u);
  EXPECT_EQ(check::to_text(o.diagnostics[0]),
            "dados.dad:2:8: aviso: NB = 0 e NG = 0: contagens digitadas fora de seus marcadores "
            "sao lidas como 0 [W01]");
}

// Eleven generators on one bus, with ten initial values on the "vel0" line and its continuation (8
// + 2). The only fault is that NG exceeds the limit of 10.
TEST(RulesPerturbation, MoreThanTenGeneratorsPerturbed) {
  Lines lines{"PERTURBACAO",
              "dimsist  1        11         0         0         0         0",
              "tipfalt  6",
              "tempo  0.0     0.010     0.010     2.000     0.010     0.010       2.0",
              "vel0  0.50      1.00      2.00      3.00      4.00      5.00      6.00      7.00",
              "      8.00      9.00",
              "barra 1  1   1.00000   0.00000   0.00000   0.00000    0 0.00   0.00000   0.00000"};
  for (int g = 1; g <= 11; ++g) {
    char maq[96];
    std::snprintf(
        maq, sizeof maq,
        "maq%2d   %2d         1         0   0.00000   0.30000   1.70000   1.80000   3.00000", g, g);
    lines.push_back(maq);
    lines.push_back(worked_example()[10]);
  }
  std::vector<std::string> out;
  for (const check::Diagnostic& d : check::check_text(join(lines)).diagnostics)
    out.push_back(check::to_text(d));
  EXPECT_EQ(out, std::vector<std::string>{"dados.dad:5:1: erro: NG = 11: as perturbacoes iniciais "
                                          "cabem para no maximo 10 geradores [E19]"});
}

}  // namespace
}  // namespace kolven::check_test
