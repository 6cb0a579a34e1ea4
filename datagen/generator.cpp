/*
 * Enters one generator's data: a screen whose typed line becomes the "maq" record, the extra
 * screen and record for model 3, and the "RV" and "CO" records, which carry only constants. Typed
 * values live in file-scope variables, except T. T comes from gerdados.hpp so that GERDADOS can
 * branch on the model type just typed.
 */
#include "datagen/generator.hpp"

#include "datagen/gerdados.hpp"
#include "datagen/screen.hpp"
#include "record/place.hpp"

namespace kolven::datagen {
namespace {

constexpr record::Layout kLoopHeading = "(/,/,/,10X,'DADOS DE GERADORES',/,10X,18('-'),/)"_layout;

// The index fills the I3 after the title, e.g. generator 4 gives "Dados do Gerador  4".
constexpr record::Layout kGeneratorHeading = "(/,/,10X,'Dados do Gerador',I3)"_layout;
constexpr record::Layout kGeneratorHelp =
    "(5X,'   BUS = Barra do Gerador',/,5X,'   T = Tipo de modelo de maquina',/,12X,'   (= 0 para tensao de excitacao constante,',/,12X,'    = 1 para modelo de 3a. ordem,',/,12X,'    = 2 como tipo1,porem sem regulador de tensao,',/,12X,'    = 3 para modelo de 6a. ordem)',/,5X,'   R = Resistencia da Armadura',/,5X,'   XLD = Reatancia ttransitoria de eixo-d',/,5X,'   XQ = Reatancia de eixo-q',/,5X,'   XD = Reatancia sincrona de eixo-d',/,5X,'   H = Constante de inercia(s)',/,5X,'   D = Constante de amortecimento',/,5X,'   TLD0 = Cte. de tempo transitoria de eixo-d em circ. aberto',/,/)"_layout;
// The dash row follows the typed line: a blank, BUS in columns 2 to 4, a blank, T in column 6,
// then seven reals of six columns, each after a blank.
constexpr record::Layout kGeneratorHeader =
    "(T2,'BUS',T6,'T',T10,'R',T16,'XLD',T24,'XQ',T31,'XD',T38,'H',T45,'D',T51,'TLDO',/,1X,3('-'),' - ',7(6('-'),1X))"_layout;

constexpr record::Layout kModel3Heading =
    "(/,/,10X,'Dados adicionais para Modelo 3 de Gerador')"_layout;
constexpr record::Layout kModel3Help =
    "(5X,'   TLQO = Cte. de tempo transitoria de campo de eixo-q em circ. aberto',/,5X,'   XLQ = Reatancia transitoria de eixo-q',/,5X,'   TLLD = Cte. de tempo subtransitoria de campo de eixo-q',/,5X,'   TLLQ = Idem, de eixo-q',/,5X,'   XLLD = Reatancia subtransitoria de eixo-d',/,5X,'   XL = Reatancia de dispersao',/,/)"_layout;
constexpr record::Layout kModel3Header =
    "(T3,'TLQ0',T10,'XLQ',T17,'TLLD',T24,'TLLQ',T31,'XLLD',T39,'XL',/,6(1X,6('-')))"_layout;

// Generator data screen.
std::int32_t BUS = 0;
double R = 0.0;
double XLD = 0.0;
double XQ = 0.0;
double XD = 0.0;
double H = 0.0;
double D = 0.0;
double TLD0 = 0.0;

// Model-3 data screen.
double TLQ0 = 0.0;
double XLQ = 0.0;
double TLLD = 0.0;
double TLLQ = 0.0;
double XLLD = 0.0;
double XL = 0.0;

}  // namespace

void generator_loop_heading() {
  show<kLoopHeading>();
}

void generator_data(std::int32_t index) {
  const record::Routine here("generator_data", "dados do gerador", index);
  show<kGeneratorHeading>(index);
  show<kEnterWith>();
  show<kGeneratorHelp>();
  show<kGeneratorHeader>();
  // T is read here with the other fields; GERDADOS tests it right after this call returns.
  ask<kGeneratorLine>(BUS, T, R, XLD, XQ, XD, H, D, TLD0);
  put<kMaq>(index, BUS, T, R, XLD, XQ, XD, H, D, TLD0);
}

void model3_data() {
  const record::Routine here("model3_data", "dados adicionais para modelo 3 de gerador");
  show<kModel3Heading>();
  show<kEnterWith>();
  show<kModel3Help>();
  show<kModel3Header>();
  ask<kModel3Line>(TLQ0, XLQ, TLLD, TLLQ, XLLD, XL);
  put<kModel3>(TLQ0, XLQ, TLLD, TLLQ, XLLD, XL);
}

void regulator_records() {
  // Both records are written only from constants, so they come out the same for every generator
  // that reaches them.
  put<kRv>();
  put<kCo>();
}

}  // namespace kolven::datagen
