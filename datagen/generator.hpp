// Generator data: the loop heading, the generator data screen and its "maq" record, the model-3
// data, and the "RV" and "CO" records.
#pragma once

#include <cstdint>
#include <string_view>

#include "record/description.hpp"

namespace kolven::datagen {

using namespace record::literals;
using record::ValueKind;

// The generator data line.
inline constexpr record::LineField kGeneratorLineFields[] = {
    {"BUS", ValueKind::Int},  {"T", ValueKind::Int},   {"R", ValueKind::Real},
    {"XLD", ValueKind::Real}, {"XQ", ValueKind::Real}, {"XD", ValueKind::Real},
    {"H", ValueKind::Real},   {"D", ValueKind::Real},  {"TLD0", ValueKind::Real}};
inline constexpr record::LineDescription kGeneratorLine{
    record::LineSource::Screen, "Dados do Gerador", 1, "(1X,I3,1X,I1,7(1X,F6.2))"_layout,
    kGeneratorLineFields};

// The model-3 data line.
inline constexpr record::LineField kModel3LineFields[] = {
    {"TLQ0", ValueKind::Real}, {"XLQ", ValueKind::Real},  {"TLLD", ValueKind::Real},
    {"TLLQ", ValueKind::Real}, {"XLLD", ValueKind::Real}, {"XL", ValueKind::Real}};
inline constexpr record::LineDescription kModel3Line{record::LineSource::Screen,
                                                     "Dados adicionais para Modelo 3 de Gerador", 1,
                                                     "(6(1X,F6.2))"_layout, kModel3LineFields};

// The labels: "maq " written with A3; "RV  " and "CO  " with A2.
inline constexpr std::string_view kMaqLabel = "maq ";
inline constexpr std::string_view kRvLabel = "RV  ";
inline constexpr std::string_view kCoLabel = "CO  ";

// "maq": two lines.
inline constexpr record::RecordField kMaqFields[] = {
    record::label(kMaqLabel),
    record::generator_index(),
    record::typed(kGeneratorLine, "BUS"),
    record::constant(1),
    record::typed(kGeneratorLine, "T"),
    record::typed(kGeneratorLine, "R"),
    record::typed(kGeneratorLine, "XLD"),
    record::typed(kGeneratorLine, "XQ"),
    record::typed(kGeneratorLine, "XD"),
    record::typed(kGeneratorLine, "H"),
    // Second line.
    record::typed(kGeneratorLine, "D"),
    record::constant(1.0),
    record::constant(1.0),
    record::typed(kGeneratorLine, "TLD0"),
    record::constant(0.0),
    record::constant(0.0),
    record::constant(0.0),
};
inline constexpr record::RecordDescription kMaq{
    "'maq'", "(A3,I2,3X,I2,2(9X,I1),5F10.5,/,8F10.5)"_layout, kMaqFields};

// The model-3 data record, without a label.
inline constexpr record::RecordField kModel3Fields[] = {
    record::typed(kModel3Line, "TLQ0"), record::typed(kModel3Line, "XLQ"),
    record::typed(kModel3Line, "TLLD"), record::typed(kModel3Line, "TLLQ"),
    record::typed(kModel3Line, "XLLD"), record::typed(kModel3Line, "XL"),
};
inline constexpr record::RecordDescription kModel3{"dados do modelo 3", "(6X,F4.2,5F10.2)"_layout,
                                                   kModel3Fields};

// "RV" (two lines) and "CO" (one line) share a layout; nothing typed reaches them.
inline constexpr record::Layout kRegulatorLayout = "(A2,7X,I1,7F10.5,/,6F10.5)"_layout;
inline constexpr record::RecordField kRvFields[] = {
    record::label(kRvLabel), record::constant(0),   record::constant(0.0), record::constant(0.0),
    record::constant(0.0),   record::constant(0.0), record::constant(0.0), record::constant(0.0),
    record::constant(0.0),   record::constant(0.0), record::constant(0.0), record::constant(0.0),
    record::constant(0.0),   record::constant(0.0), record::constant(0.0),
};
inline constexpr record::RecordDescription kRv{"'RV'", kRegulatorLayout, kRvFields};
// "CO" holds the label, the integer and three reals: the first fields its layout offers.
inline constexpr record::RecordField kCoFields[] = {
    record::label(kCoLabel), record::constant(0),   record::constant(0.0),
    record::constant(0.0),   record::constant(0.0),
};
inline constexpr record::RecordDescription kCo{"'CO'", kRegulatorLayout, kCoFields};

void generator_loop_heading();
// The generator data screen of generator `index` and its "maq" record; sets T.
void generator_data(std::int32_t index);
// The model-3 data screen and record, for T = 3.
void model3_data();
// The "RV" and "CO" records, for every T other than 0 and 2.
void regulator_records();

}  // namespace kolven::datagen
