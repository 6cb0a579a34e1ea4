/*
 * Enters the stabiliser data of one generator. A topology screen reads the stage counts and zero
 * types of the speed-derived and the power-derived stabiliser and the output limits, and writes
 * the kEsp record. Then handle runs for each signal, picking from its stage count and zero type
 * which screen, if any, to show and which record to append. Each Stabiliser constant bundles one
 * signal's texts, line and record descriptions and time variables, so one template serves both.
 * Values shared by the two signals (KEsp, TW, A, B, Tnum, Tden) are written out before the next
 * screen reads them again.
 */
#include "datagen/stabiliser.hpp"

#include "datagen/screen.hpp"
#include "record/place.hpp"

namespace kolven::datagen {
namespace {

// Topology screen.
constexpr record::Layout kHeading = "(/,/,/,10X,'DADOS DE SINAL ESTABILIZADOR',/)"_layout;
constexpr record::Layout kTopologyTitle =
    "(12X,'TOPOLOGIA DA FUNCAO DE TRANSF. DO ESP - ENTRE COM:',/)"_layout;
constexpr record::Layout kTopologyHelp =
    "(5X,'   NLLW = Numero de estagios do ESP derivado da velocidade, (NLLW = 0,1,2)',/,15X,'(Nota: NLLW = 0 -> maq. nao eh dotada de sinal estabilizador',/,22X,'derivado da velocidade)',/,/,5X,'   NLLP = Numero de estagios do ESP deriv. da pot. eletr. (NLLP = 0,1,2)',/,15X,'(Nota: NLLP = 0 -> maq. nao eh dotada de sinal estabilizador',/,22X,'derivado da potencia eletrica)',/,/,5X,'   IZW = Tipo de numerador da FT do ESP de velocidade se NLLW = 2:',/,15X,'IZW = 0 -> zeros reais;',/,15X,'IZW = 1 -> zeros complexos, numerador da forma A s^2 + B s + 1.',/,15X,'(Nota: polos do ESP sao considerados reais)',/,/,/,5X,'   IZP = Tipo de numerador da FT do ESP de pot. eletr. se NLLP = 2:',/,15X,'IZP = 0 -> zeros reais',/,15X,'IZP = 1 -> zeros complexos, numerador da forma A s^2 + B s + 1.',/,15X,'(Nota: polos do ESP sao considerados reais)',/,/,8X,'YVMAX = Limite superior de saturacao do ESP',/,/,8X,'YVMAX = Limite inferior de saturacao do ESP',/,/)"_layout;
constexpr record::Layout kTopologyHeader =
    "(T2,'NLLW',T8,'NLLP',T14,'IZW',T19,'IZP',T24,'YVMAX',T32,'YVMIN',/,2X,'--',4X,'--',2(4X,'-'),1X,2(1X,7('-')))"_layout;

// Lines of one stabiliser's screen.
constexpr record::Layout kStabiliserHeading =
    "(/,/,'Sinal estabilizador derivado de ',A2,' com',I2,' estagio(s) de avanco-atraso')"_layout;
// Shown only for two-stage stabilisers, under the heading, to say which numerator form the next
// screen asks for.
constexpr record::Layout kRealZeros = "(/,24X,'** Zeros reais **')"_layout;
constexpr record::Layout kComplexZeros = "(/,24X,'** Zeros complexos **')"_layout;

// One stage: the same texts for both stabilisers.
constexpr record::Layout kOneStageHelp =
    "(5X,'   KEsp = Ganho do ESP',/,5X,'   TW = Cte. de tempo do bloco washout',/,5X,'   Tnum = Parametro de tempo do numerador Do ESP',/,5X,'   Tden = Constante de tempo do ESP',/,/)"_layout;
// One-stage screens are the same for both signals; only the line and record descriptions differ.
constexpr record::Layout kOneStageHeader =
    "(T3,'KEsp',T11,'TW',T17,'Tnum',T24,'Tden',/,4(1X,6('-')))"_layout;

// Speed-derived stabiliser.
constexpr record::Layout kSpeedAbsentMessage =
    "(/,/,8X,'Nao ha sinal estabilizador derivado da velocidade',/,/)"_layout;
constexpr record::Layout kSpeedRealHelp =
    "(5X,'   KEsp = Ganho do ESP',/,5X,'   TW = Cte. de tempo do bloco washout',/,5X,'   T1w = Parametro de tempo do numeradordo 1o. bloco do ESP',/,5X,'   T3w = Parametro de tempo do numeradordo 2o. bloco do ESP',/,5X,'   T2w = Constante de tempo do 1o. blocodo ESP',/,5X,'   T4w = Constante de tempo do 2o. bloco do ESP',/,/)"_layout;
constexpr record::Layout kSpeedRealHeader =
    "(T3,'KEsp',T11,'TW',T18,'T1w',T25,'T3w',T32,'T2w',T39,'T4w',/,6(1X,6('-')))"_layout;
// With complex zeros, A and B, the coefficients of A s^2 + B s + 1, take the place of T1w and T3w,
// while the poles stay T2w and T4w.
constexpr record::Layout kSpeedComplexHelp =
    "(5X,'   KEsp = Ganho do ESP',/,5X,'   TW = Cte. de tempo do bloco washout',/,5X,'   A = Coeficiente do termo quadratico do numerador do ESP',/,5X,'   B = Coeficiente do termo linear do numerador do ESP',/,5X,'   T2w = Primeira constante de de tempo do ESP',/,5X,'   T4w = Segunda constante de tempo do ESP',/,/)"_layout;
constexpr record::Layout kSpeedComplexHeader =
    "(T3,'KEsp',T11,'TW',T19,'A',T26,'B',T32,'T2w',T39,'T4w',/,6(1X,6('-')))"_layout;

// Power-derived stabiliser.
constexpr record::Layout kPowerAbsentMessage =
    "(/,/,8X,'Nao ha sinal estabilizador derivado da potencia eletrica',/,/)"_layout;
// The power-derived texts mirror the speed-derived ones, with p in place of w in the time names.
constexpr record::Layout kPowerRealHelp =
    "(5X,'   KEsp = Ganho do ESP',/,5X,'   TW = Cte. de tempo do bloco washout',/,5X,'   T1p = Parametro de tempo do numeradordo 1o. bloco do ESP',/,5X,'   T3p = Parametro de tempo do numeradordo 2o. bloco do ESP',/,5X,'   T2p = Constante de tempo do 1o. blocodo ESP',/,5X,'   T4p = Constante de tempo do 2o. bloco do ESP',/,/)"_layout;
constexpr record::Layout kPowerRealHeader =
    "(T3,'KEsp',T11,'TW',T18,'T1p',T25,'T3p',T32,'T2p',T39,'T4p',/,6(1X,6('-')))"_layout;
constexpr record::Layout kPowerComplexHelp =
    "(5X,'   KEsp = Ganho do ESP',/,5X,'   TW = Cte. de tempo do bloco washout',/,5X,'   A = Coeficiente do termo quadratico do numerador do ESP',/,5X,'   B = Coeficiente do termo linear do numerador do ESP',/,5X,'   T2p = Primeira constante de de tempo do ESP',/,5X,'   T4p = Segunda constante de tempo do ESP',/,/)"_layout;
constexpr record::Layout kPowerComplexHeader =
    "(T3,'KEsp',T11,'TW',T19,'A',T26,'B',T32,'T2p',T39,'T4p',/,6(1X,6('-')))"_layout;

// Topology values.
std::int32_t NLLW = 0;
std::int32_t NLLP = 0;
// IZW and IZP matter only when the matching stage count is 2; handle ignores them otherwise.
std::int32_t IZW = 0;
std::int32_t IZP = 0;
double YVMAX = 0.0;
double YVMIN = 0.0;

// Parameters of the stabiliser being entered; each stabiliser types its own, and its record is
// written before the other stabiliser's screen.
double KEsp = 0.0;
double TW = 0.0;
// Tnum and Tden serve only the one-stage screens, of either signal.
double Tnum = 0.0;
double Tden = 0.0;
// A and B are shared by both complex-zero screens, while each signal keeps its own numerator and
// pole times below.
double A = 0.0;
double B = 0.0;
double T1w = 0.0;
double T3w = 0.0;
double T2w = 0.0;
double T4w = 0.0;
double T1p = 0.0;
double T3p = 0.0;
double T2p = 0.0;
double T4p = 0.0;

// What tells the speed-derived and the power-derived stabiliser apart: the signal tag of the
// heading line, the absence message, the two-stage texts, the lines typed on its screens and the
// records written from them.
struct Stabiliser {
  record::Text<4> tag;  // written with A2
  const record::Layout* absent;
  const record::Layout* real_help;
  const record::Layout* real_header;
  const record::Layout* complex_help;
  const record::Layout* complex_header;
  // Read for one stage, for two stages with real zeros, and for two stages with complex zeros.
  const record::LineDescription* one_stage_line;
  const record::LineDescription* real_line;
  const record::LineDescription* complex_line;
  // Written for a count of 0, for one stage, and for two stages with real or with complex zeros.
  const record::RecordDescription* absent_record;
  const record::RecordDescription* one_stage_record;
  const record::RecordDescription* real_record;
  const record::RecordDescription* complex_record;
  // Addresses of this signal's own time variables, so handle can bind T1 to T4 to them.
  double* first_numerator;   // T1w, T1p
  double* second_numerator;  // T3w, T3p
  double* first_pole;        // T2w, T2p
  double* second_pole;       // T4w, T4p
};

// The variables and descriptions it points to have static storage, so their addresses are constant
// and the bundle can be passed as handle's template argument.
constexpr Stabiliser kSpeed{.tag = record::text("w   "),
                            .absent = &kSpeedAbsentMessage,
                            .real_help = &kSpeedRealHelp,
                            .real_header = &kSpeedRealHeader,
                            .complex_help = &kSpeedComplexHelp,
                            .complex_header = &kSpeedComplexHeader,
                            .one_stage_line = &kSpeedOneStageLine,
                            .real_line = &kSpeedRealLine,
                            .complex_line = &kSpeedComplexLine,
                            .absent_record = &kSpeedAbsent,
                            .one_stage_record = &kSpeedOneStage,
                            .real_record = &kSpeedReal,
                            .complex_record = &kSpeedComplex,
                            .first_numerator = &T1w,
                            .second_numerator = &T3w,
                            .first_pole = &T2w,
                            .second_pole = &T4w};
constexpr Stabiliser kPower{.tag = record::text("Pe  "),
                            .absent = &kPowerAbsentMessage,
                            .real_help = &kPowerRealHelp,
                            .real_header = &kPowerRealHeader,
                            .complex_help = &kPowerComplexHelp,
                            .complex_header = &kPowerComplexHeader,
                            .one_stage_line = &kPowerOneStageLine,
                            .real_line = &kPowerRealLine,
                            .complex_line = &kPowerComplexLine,
                            .absent_record = &kPowerAbsent,
                            .one_stage_record = &kPowerOneStage,
                            .real_record = &kPowerReal,
                            .complex_record = &kPowerComplex,
                            .first_numerator = &T1p,
                            .second_numerator = &T3p,
                            .first_pole = &T2p,
                            .second_pole = &T4p};

// One stabiliser with `stages` lead-lag stages and numerator zeros of type `zeros`.
template <const Stabiliser& S>
void handle(std::int32_t stages, std::int32_t zeros) {
  // No stages: the absence message and the absence record, with nothing typed.
  if (stages == 0) {
    show<*S.absent>();
    put<*S.absent_record>();
    return;
  }
  // One stage uses no zero type; the same four values go to the one-stage record of either signal.
  if (stages == 1) {
    show<kStabiliserHeading>(S.tag, stages);
    show<kEnterWith>();
    show<kOneStageHelp>();
    show<kOneStageHeader>();
    ask<*S.one_stage_line>(KEsp, TW, Tnum, Tden);
    put<*S.one_stage_record>(KEsp, TW, Tnum, Tden);
    return;
  }
  if (stages != 2) return;  // a stage count the screens do not offer: nothing at all

  // A2 keeps the first two characters of the tag, so for two speed stages the heading reads "Sinal
  // estabilizador derivado de w  com 2 estagio(s) de avanco-atraso".
  show<kStabiliserHeading>(S.tag, stages);
  // The poles are typed into this signal's own variables for both numerator forms, e.g. T2p and
  // T4p for kPower.
  double& T2 = *S.first_pole;
  double& T4 = *S.second_pole;
  if (zeros == 0) {
    // Real zeros add the two numerator time parameters, again this signal's own.
    double& T1 = *S.first_numerator;
    double& T3 = *S.second_numerator;
    show<kRealZeros>();
    show<kEnterWith>();
    show<*S.real_help>();
    show<*S.real_header>();
    ask<*S.real_line>(KEsp, TW, T1, T3, T2, T4);
    // The record takes the six values in the order they were typed.
    put<*S.real_record>(KEsp, TW, T1, T3, T2, T4);
  } else if (zeros == 1) {
    show<kComplexZeros>();
    show<kEnterWith>();
    show<*S.complex_help>();
    show<*S.complex_header>();
    ask<*S.complex_line>(KEsp, TW, A, B, T2, T4);
    // A and B, being shared, are written here before the other signal's screen can read new values
    // into them.
    put<*S.complex_record>(KEsp, TW, A, B, T2, T4);
  }
  // Any other zero type: the heading line only.
}

}  // namespace

void stabiliser(std::int32_t index) {
  const record::Routine here("stabiliser", "dados de sinal estabilizador do gerador", index);
  show<kHeading>();
  show<kTopologyTitle>();
  show<kTopologyHelp>();
  show<kTopologyHeader>();
  // The topology line and kEsp record come before both stabilisers, so kEsp precedes their records
  // in the data file; index enters only kEsp.
  ask<kTopologyLine>(NLLW, NLLP, IZW, IZP, YVMAX, YVMIN);
  put<kEsp>(index, NLLW, NLLP, IZW, IZP, YVMAX, YVMIN);

  // The speed-derived stabiliser is handled before the power-derived one; each gets its own stage
  // count and zero type.
  handle<kSpeed>(NLLW, IZW);
  handle<kPower>(NLLP, IZP);
}

}  // namespace kolven::datagen
