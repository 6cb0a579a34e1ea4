/*
 * Shows the disturbance-details screen and writes its records. For a disturbance code up to 5 it
 * asks for the faulted line, its two terminal buses and the clearing time, then writes a locfalt
 * record followed by an empty one. For a higher code it asks for an initial perturbation per
 * generator and writes a vel0 record for code 6 or an ang0 record otherwise, with a continuation
 * record past eight generators. The typed values sit in file-scope variables that the screen fills
 * and the records then read, so each ask comes before its put; NG and disturbance_code are read as
 * already set.
 */
#include "datagen/disturbance_details.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "datagen/gerdados.hpp"
#include "datagen/screen.hpp"
#include "record/place.hpp"

namespace kolven::datagen {
namespace {

constexpr record::Layout kHeading =
    "(/,/,/,1X,10('*'),/,' Dados Adicionais sobre a Perturbacao')"_layout;

constexpr record::Layout kFaultHelp =
    "(5X,'   LF = LINHA SOB FALTA (inteiro)',/,5X,'   JK = BARRA TERMINAL DA LINHA PROXIMA AA FALTA (int.)',/,5X,'   JKK = OUTRA BARRA TERMINAL DA LINHA (int.)',/,5X,'   TCL = TEMPO DE ELIMINACAO DA FALTA (3 casas dec.)',/)"_layout;
constexpr record::Layout kFaultHeader =
    "(10X,T12,'LF',T17,'JK',T22,'JKK',T28,'TCL',/,10X,'----',1X,'----',1X,'----',1X,7('-'))"_layout;

constexpr record::Layout kPerturbationHelp =
    "(5X,'  PERTURBACOES DE ANGULOS DOS GERADORES OU SUAS DERIVADAS',/,5X,'  (ponto flutuante, 3 casas decimais):',/)"_layout;
constexpr record::Layout kBlockHeader = "(2X,7(A3,I2,3X))"_layout;
constexpr record::Layout kBlockMarkers = "(7(1X,7('-')))"_layout;

// Generators per screen block.
constexpr int kBlock = 7;

std::int32_t LF = 0;
std::int32_t JK = 0;
std::int32_t JKK = 0;
double TCL = 0.0;

// Initial perturbation of each generator, entry k - 1 for generator k.
std::array<double, kMaxPerturbed> perturbations;

void fault() {
  show<kFaultHelp>();
  show<kFaultHeader>();
  ask<kFaultLine>(LF, JK, JKK, TCL);
  // TCL fills two fields of the record; the constant 0.0 before them comes from the record
  // description.
  put<kLocfalt>(LF, JK, JKK, TCL, TCL);
  put<kEmpty>();
}

// The headings "MAQ k" of generators first to last (1-based) and the seven markers of a block.
void block_heading(int first, int last) {
  // The pairs start empty and only the first 2n entries are shown; e.g. first 8 and last 10 give n
  // = 3: MAQ 8, MAQ 9, MAQ 10.
  std::array<record::Out, 2 * kBlock> header{"", 0, "", 0, "", 0, "", 0, "", 0, "", 0, "", 0};
  const int n = std::max(0, last - first + 1);
  for (int j = 0; j < n; ++j) {
    header[2 * j] = "MAQ ";
    header[2 * j + 1] = first + j;
  }
  show_values(kBlockHeader, std::span<const record::Out>(header.data(), 2 * n));
  show<kBlockMarkers>();
}

// The perturbations of generators first to last, typed on the line of their block.
std::span<double> typed(int first, int last) {
  // Generator k sits at entry k - 1, so typed(8, 10) covers entries 7 to 9; a range with last
  // before first is empty.
  return std::span<double>(perturbations.data() + first - 1, std::max(0, last - first + 1));
}

void perturbation() {
  show<kPerturbationHelp>();
  // The tables hold kMaxPerturbed generators; the disturbance-type screen refuses more.
  const int ng = std::min<int>(NG, kMaxPerturbed);
  // Screen lines hold 7 generators but records hold 8, so the eighth value of the first record
  // comes from the second screen line.
  const int first_block = std::min(ng, kBlock);
  block_heading(1, first_block);
  std::span<double> first = typed(1, first_block);
  ask<kFirstBlockLine>(first);
  if (ng > kBlock) {
    block_heading(kBlock + 1, ng);
    std::span<double> second = typed(kBlock + 1, ng);
    ask<kSecondBlockLine>(second);
  }
  // Example: NG = 10 writes MAQ1 to MAQ8 in the first record and MAQ9, MAQ10 in the continuation;
  // NG = 5 writes one record of 5; a negative NG writes the label alone.
  const int n = std::max(0, ng);
  const std::span<const double> record_values(perturbations.data(),
                                              std::min(n, kPerturbationsPerRecord));
  if (disturbance_code == 6) {
    put<kVel0>(record_values);
  } else {
    put<kAng0>(record_values);
  }
  if (n > kPerturbationsPerRecord)
    put<kPerturbationMore>(std::span<const double>(perturbations.data() + kPerturbationsPerRecord,
                                                   n - kPerturbationsPerRecord));
}

}  // namespace

void disturbance_details() {
  const record::Routine here("disturbance_details", "dados adicionais sobre a perturbacao");
  show<kHeading>();
  show<kEnterWith>();
  if (disturbance_code <= 5) {
    fault();
  } else {
    perturbation();
  }
}

}  // namespace kolven::datagen
