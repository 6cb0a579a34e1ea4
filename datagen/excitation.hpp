// Excitation system data: three screens and three records, the first labelled "exc".
#pragma once

#include <cstdint>
#include <string_view>

#include "record/description.hpp"

namespace kolven::datagen {

using namespace record::literals;
using record::ValueKind;

// Screen name shared by all three typed lines, which tell them apart by their numbers 1 to 3.
inline constexpr std::string_view kExcitationScreen = "DADOS DO SISTEMA DE EXCITACAO";

// The three typed lines, one per screen ("LINHA DE DADOS 1/3" to "3/3").
inline constexpr record::LineField kExcitationLine1Fields[] = {
    {"K", ValueKind::Int},     {"KA", ValueKind::Real},   {"TA", ValueKind::Real},
    {"VMAX", ValueKind::Real}, {"VMIN", ValueKind::Real}, {"KE", ValueKind::Real},
    {"TE", ValueKind::Real},   {"AX", ValueKind::Real},   {"BX", ValueKind::Real}};
// A blank, K as one digit, then eight reals, each after a blank, in six columns with two decimals:
// 1 + 1 + 8 × 7 = 58 columns.
inline constexpr record::LineDescription kExcitationLine1{
    record::LineSource::Screen, kExcitationScreen, 1, "(1X,I1,8(1X,F6.2))"_layout,
    kExcitationLine1Fields};
inline constexpr record::LineField kExcitationLine2Fields[] = {
    {"Mu_s", ValueKind::Real}, {"TSE", ValueKind::Real},  {"T1", ValueKind::Real},
    {"T2", ValueKind::Real},   {"TSEN", ValueKind::Real}, {"TM1", ValueKind::Real},
    {"TM2", ValueKind::Real},  {"TM3", ValueKind::Real},  {"TM4", ValueKind::Real}};
// Nine six-column reals, each followed by a blank, with no leading blank, so 9 × 7 = 63 columns.
inline constexpr record::LineDescription kExcitationLine2{
    record::LineSource::Screen, kExcitationScreen, 2, "(9(F6.2,1X))"_layout,
    kExcitationLine2Fields};
inline constexpr record::LineField kExcitationLine3Fields[] = {
    {"XVMAX", ValueKind::Real}, {"XVMIN", ValueKind::Real}, {"EXTY", ValueKind::Int}};
// Two reals as on screen 2, then EXTY as an integer in six columns.
inline constexpr record::LineDescription kExcitationLine3{
    record::LineSource::Screen, kExcitationScreen, 3, "(2(F6.2,1X),I6)"_layout,
    kExcitationLine3Fields};

// The label of the first excitation record: "exc " written with A3.
inline constexpr std::string_view kExcLabel = "exc ";

// The records do not follow the screens field for field: BX, typed on screen 1, opens the second
// record, and TM3 and TM4, typed on screen 2, open the third.
inline constexpr record::RecordField kExc1Fields[] = {
    record::label(kExcLabel),
    record::generator_index(),
    record::typed(kExcitationLine1, "K"),
    record::typed(kExcitationLine1, "KA"),
    record::typed(kExcitationLine1, "TA"),
    record::typed(kExcitationLine1, "VMAX"),
    record::typed(kExcitationLine1, "VMIN"),
    record::typed(kExcitationLine1, "KE"),
    record::typed(kExcitationLine1, "TE"),
    record::typed(kExcitationLine1, "AX"),
};
// A3 keeps "exc" of the four-character label, then come the generator index in two columns, four
// blanks, K in one column and seven ten-column reals with five decimals for KA to AX.
inline constexpr record::RecordDescription kExc1{"'exc'", "(A3,I2,4X,I1,7F10.5)"_layout,
                                                 kExc1Fields};
inline constexpr record::RecordField kExc2Fields[] = {
    record::typed(kExcitationLine1, "BX"),  record::typed(kExcitationLine2, "Mu_s"),
    record::typed(kExcitationLine2, "TSE"), record::typed(kExcitationLine2, "T1"),
    record::typed(kExcitationLine2, "T2"),  record::typed(kExcitationLine2, "TSEN"),
    record::typed(kExcitationLine2, "TM1"), record::typed(kExcitationLine2, "TM2"),
};
// Eight ten-column reals, one per field: BX, then Mu_s to TM2.
inline constexpr record::RecordDescription kExc2{"segunda linha de 'exc'", "(8F10.5)"_layout,
                                                 kExc2Fields};
inline constexpr record::RecordField kExc3Fields[] = {
    record::typed(kExcitationLine2, "TM3"),   record::typed(kExcitationLine2, "TM4"),
    record::typed(kExcitationLine3, "XVMAX"), record::typed(kExcitationLine3, "XVMIN"),
    record::typed(kExcitationLine3, "EXTY"),
};
// TM3, TM4, XVMAX and XVMIN as ten-column reals, eight blanks, then EXTY in two columns.
inline constexpr record::RecordDescription kExc3{"terceira linha de 'exc'", "(4F10.5,8X,I2)"_layout,
                                                 kExc3Fields};

// Shows the three screens and writes kExc1, kExc2 and kExc3 in that order; index goes into kExc1
// only.
void excitation_system(std::int32_t index);

}  // namespace kolven::datagen
