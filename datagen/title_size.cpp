/*
 * Asks for the case title and the system size on the console, each on its own screen, and writes
 * each back at once as a record; NB, NG and NL are read into variables shared through
 * gerdados.hpp.
 */
#include "datagen/title_size.hpp"

#include <array>

#include "datagen/gerdados.hpp"
#include "datagen/screen.hpp"
#include "record/place.hpp"

namespace kolven::datagen {
namespace {

constexpr record::Layout kTitlePrompt =
    "(/,/,1X,10('*'),/,' Titulo do caso a ser analisado (80 posicoes):',/,/,' --> ',$)"_layout;

constexpr record::Layout kSizeHeading = "(10X,'Dados Relativos aa Dimensao do Sistema')"_layout;
constexpr record::Layout kSizeHelp =
    "(5X,'   NB = No. BARRAS DO SISTEMA',/,5X,'   NG = No. GERADORES',/,5X,'   NL = No. LINHAS DE TRANSMISSAO/TRAFOS',/)"_layout;
// The dashes cover columns 11-15, 17-21 and 23-27, the three I5 fields of kSizeLine.
constexpr record::Layout kSizeHeader =
    "(10X,'  NB    NG   NLT',/,10X,'-----',1X,'-----',1X,'-----')"_layout;

// The case title, stored as typed: 20 groups of 4 characters.
std::array<record::Text<4>, 20> title;

}  // namespace

void case_title() {
  const record::Routine here("case_title", "titulo do caso");
  show<kTitlePrompt>();
  ask<kTitleLine>(title);
  put<kTitle>(title);
}

void system_size() {
  const record::Routine here("system_size", "dimensao do sistema");
  show<kSizeHeading>();
  show<kEnterWith>();
  show<kSizeHelp>();
  show<kSizeHeader>();
  ask<kSizeLine>(NB, NG, NL);
  put<kDimsist>(NB, NG, NL);
}

}  // namespace kolven::datagen
