// Case title and system size: the title record and the "dimsist" record.
#pragma once

#include <array>
#include <string_view>

#include "record/description.hpp"

namespace kolven::datagen {

using namespace record::literals;
using record::ValueKind;

// The typed title: columns 1 to 80, as 20 groups of 4 characters.
inline constexpr auto kTitleLineFields = [] {
  std::array<record::LineField, 20> f{};
  f.fill(record::LineField{"TITULO", ValueKind::Text});
  return f;
}();
inline constexpr record::LineDescription kTitleLine{
    record::LineSource::Screen, "Titulo do caso a ser analisado (80 posicoes):", 1, "(20A4)"_layout,
    kTitleLineFields};

// The title record: the 80 typed characters, written back as they were typed.
inline constexpr auto kTitleFields = [] {
  std::array<record::RecordField, 20> f{};
  for (std::uint8_t i = 0; i < f.size(); ++i) f[i] = record::typed_at(kTitleLine, i);
  return f;
}();
inline constexpr record::RecordDescription kTitle{"titulo", "(20A4)"_layout, kTitleFields};

// The system size: NB, NG and NL under their markers.
inline constexpr record::LineField kSizeLineFields[] = {
    {"NB", ValueKind::Int}, {"NG", ValueKind::Int}, {"NL", ValueKind::Int}};
inline constexpr record::LineDescription kSizeLine{record::LineSource::Screen,
                                                   "Dados Relativos aa Dimensao do Sistema", 1,
                                                   "(10X,I5,1X,I5,1X,I5)"_layout, kSizeLineFields};

// The label of "dimsist": "dim " written with A3, then "sist" with A4.
inline constexpr std::string_view kDimLabel = "dim ";
inline constexpr std::string_view kSistLabel = "sist";
inline constexpr record::RecordField kDimsistFields[] = {
    record::label(kDimLabel),
    record::label(kSistLabel),
    record::typed(kSizeLine, "NB"),
    record::typed(kSizeLine, "NG"),
    record::typed(kSizeLine, "NL"),
    record::constant(0),
    record::constant(0),
    record::constant(0),
};
inline constexpr record::RecordDescription kDimsist{"'dimsist'", "(A3,A4,I3,5I10)"_layout,
                                                    kDimsistFields};

void case_title();
void system_size();

}  // namespace kolven::datagen
