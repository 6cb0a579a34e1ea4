// Disturbance type: the option table, the disturbance code and the "tipfalt" record.
#pragma once

#include <cstdint>
#include <string_view>

#include "record/description.hpp"

namespace kolven::datagen {

using namespace record::literals;
using record::ValueKind;

// The typed line: one flag per option, each in the column under its arrow.
inline constexpr record::LineField kFlagsLineFields[] = {
    {"OPCAO1", ValueKind::Int}, {"OPCAO2", ValueKind::Int}, {"OPCAO3", ValueKind::Int},
    {"OPCAO4", ValueKind::Int}, {"OPCAO5", ValueKind::Int}, {"OPCAO6", ValueKind::Int},
    {"OPCAO7", ValueKind::Int}};
inline constexpr record::LineDescription kFlagsLine{
    record::LineSource::Screen, "Tipo de Perturbacao", 1,
    "(5X,I1,9X,I1,9X,I1,9X,I1,9X,I1,9X,I1,9X,I1)"_layout, kFlagsLineFields};

// The options offered; option k is marked by a flag in field k - 1 of the typed line.
inline constexpr int kOptions = 7;

// The disturbance code of option k (1 to 7): options 1 to 5 give 0 to 4, options 6 and 7 give 6
// and 7.
constexpr std::int32_t code_of_option(int k) {
  return k <= 5 ? k - 1 : k;
}
// The option that gives disturbance code `code`, or 0 when no option gives it.
constexpr int option_of_code(std::int32_t code) {
  for (int k = 1; k <= kOptions; ++k)
    if (code_of_option(k) == code) return k;
  return 0;
}

// The label of "tipfalt": "tip " written with A3, then "falt" with A4 (which "locfalt" shares).
inline constexpr std::string_view kTipLabel = "tip ";
inline constexpr std::string_view kFaltLabel = "falt";
// The disturbance code, from the leftmost option marked.
inline constexpr record::RecordField kTipfaltFields[] = {
    record::label(kTipLabel),
    record::label(kFaltLabel),
    record::computed("TIPO", ValueKind::Int),
};
inline constexpr record::RecordDescription kTipfalt{"'tipfalt'", "(A3,A4,I3)"_layout,
                                                    kTipfaltFields};

void disturbance_type();

}  // namespace kolven::datagen
