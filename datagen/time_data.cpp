/*
 * Asks for DT and TIF on a screen shown again, heading included, until has_print_step accepts
 * them, then writes the tempo record with the print step from print_step, which relies on that
 * check having passed.
 */
#include "datagen/time_data.hpp"

#include <cmath>

#include "datagen/screen.hpp"
#include "record/place.hpp"

namespace kolven::datagen {
namespace {

constexpr record::Layout kHeading = "(/,/,/,1X,10('*'),/,' Dados de Tempo para Simulacao')"_layout;
constexpr record::Layout kHelp =
    "(5X,'   DT = PASSO DE INTEGRACAO (3 casas decimais)',/,5X,'   TIF = TEMPO DE TERMINO DA SIMULACAO (1 casa decimal)')"_layout;
// The dashes fall on columns 11-17 and 19-25, the two F7.3 fields of kTimeLine.
constexpr record::Layout kHeader = "(/,/,T13,'DT',T21,'TIF',/,10X,7('-'),1X,7('-'))"_layout;

constexpr record::Layout kNoPrintStep =
    "(/,' *** DT deve ser positivo e TIF/DT limitado: entre novamente ***')"_layout;

double DT = 0.0;
double TIF = 0.0;

}  // namespace

bool has_print_step(double dt, double tif) {
  if (!(dt > 0.0) || !std::isfinite(dt) || !std::isfinite(tif)) return false;
  const double p = tif / kPrintPoints;
  return p <= dt || p / dt < 2147483648.0;
}

double print_step(double dt, double tif) {
  const double p = tif / kPrintPoints;
  if (p <= dt) return dt;
  // For dt 0.01 and tif 10: p is 0.0333, multiple 3 gives 333 print steps, over 300, so multiple 4
  // gives 250 and the step 0.04.
  double multiple = std::trunc(p / dt);
  double step = multiple * dt;
  std::int32_t count = static_cast<std::int32_t>(tif / step);
  while (count > kPrintPoints) {
    multiple += 1.0;
    step = multiple * dt;
    count = static_cast<std::int32_t>(tif / step);
  }
  return step;
}

void time_data() {
  const record::Routine here("time_data", "dados de tempo para simulacao");
  for (;;) {
    show<kHeading>();
    show<kEnterWith>();
    show<kHelp>();
    show<kHeader>();
    ask<kTimeLine>(DT, TIF);
    if (has_print_step(DT, TIF)) break;
    show<kNoPrintStep>();
  }
  const double step = print_step(DT, TIF);
  put<kTempo>(DT, step, TIF, DT, step, TIF);
}

}  // namespace kolven::datagen
