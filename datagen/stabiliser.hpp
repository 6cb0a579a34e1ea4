// Stabiliser data: the topology screen and its "esp" record, then the speed-derived and the
// power-derived stabiliser.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "record/description.hpp"

namespace kolven::datagen {

using namespace record::literals;
using record::ValueKind;

// The topology line.
inline constexpr record::LineField kTopologyLineFields[] = {
    {"NLLW", ValueKind::Int}, {"NLLP", ValueKind::Int},   {"IZW", ValueKind::Int},
    {"IZP", ValueKind::Int},  {"YVMAX", ValueKind::Real}, {"YVMIN", ValueKind::Real}};
// Each value sits in fixed columns: NLLW in 3-4, NLLP in 9-10, IZW in 15, IZP in 20, YVMAX in
// 23-29 and YVMIN in 31-37, the two reals with three decimals.
inline constexpr record::LineDescription kTopologyLine{
    record::LineSource::Screen, "DADOS DE SINAL ESTABILIZADOR", 1,
    "(2X,I2,4X,I2,2(4X,I1),2X,F7.3,1X,F7.3)"_layout, kTopologyLineFields};

// The parameter lines of one stabiliser, one per screen: one stage, two stages with real zeros,
// two stages with complex zeros. They share a layout; a one-stage line reads four of its fields.
inline constexpr record::Layout kParameterLayout = "(6(1X,F6.2))"_layout;

// Used by both the speed and the power one-stage lines; against the six-slot layout these four
// fill columns 2-7, 9-14, 16-21 and 23-28, and the two remaining slots are not read.
inline constexpr record::LineField kOneStageFields[] = {{"KEsp", ValueKind::Real},
                                                        {"TW", ValueKind::Real},
                                                        {"Tnum", ValueKind::Real},
                                                        {"Tden", ValueKind::Real}};
// The time constants are typed in the order T1w, T3w, T2w, T4w, and kTypedParameters keeps that
// order in the written record.
inline constexpr record::LineField kSpeedRealFields[] = {
    {"KEsp", ValueKind::Real}, {"TW", ValueKind::Real},  {"T1w", ValueKind::Real},
    {"T3w", ValueKind::Real},  {"T2w", ValueKind::Real}, {"T4w", ValueKind::Real}};
// A and B take the third and fourth slots, where the real-zero line has T1w and T3w; the other
// four fields keep their names and slots.
inline constexpr record::LineField kSpeedComplexFields[] = {
    {"KEsp", ValueKind::Real}, {"TW", ValueKind::Real},  {"A", ValueKind::Real},
    {"B", ValueKind::Real},    {"T2w", ValueKind::Real}, {"T4w", ValueKind::Real}};
// Same slot order as the speed real-zero line, with the p-suffixed time constants in place of the
// w ones.
inline constexpr record::LineField kPowerRealFields[] = {
    {"KEsp", ValueKind::Real}, {"TW", ValueKind::Real},  {"T1p", ValueKind::Real},
    {"T3p", ValueKind::Real},  {"T2p", ValueKind::Real}, {"T4p", ValueKind::Real}};
inline constexpr record::LineField kPowerComplexFields[] = {
    {"KEsp", ValueKind::Real}, {"TW", ValueKind::Real},  {"A", ValueKind::Real},
    {"B", ValueKind::Real},    {"T2p", ValueKind::Real}, {"T4p", ValueKind::Real}};

inline constexpr record::LineDescription kSpeedOneStageLine{
    record::LineSource::Screen,
    "Sinal estabilizador derivado de w  com 1 estagio(s) de avanco-atraso", 1, kParameterLayout,
    kOneStageFields};
inline constexpr record::LineDescription kSpeedRealLine{
    record::LineSource::Screen,
    "Sinal estabilizador derivado de w  com 2 estagio(s) de avanco-atraso, Zeros reais", 1,
    kParameterLayout, kSpeedRealFields};
inline constexpr record::LineDescription kSpeedComplexLine{
    record::LineSource::Screen,
    "Sinal estabilizador derivado de w  com 2 estagio(s) de avanco-atraso, Zeros complexos", 1,
    kParameterLayout, kSpeedComplexFields};
// Reuses kOneStageFields, so a one-stage record of either kind carries the same four field names.
inline constexpr record::LineDescription kPowerOneStageLine{
    record::LineSource::Screen,
    "Sinal estabilizador derivado de Pe com 1 estagio(s) de avanco-atraso", 1, kParameterLayout,
    kOneStageFields};
inline constexpr record::LineDescription kPowerRealLine{
    record::LineSource::Screen,
    "Sinal estabilizador derivado de Pe com 2 estagio(s) de avanco-atraso, Zeros reais", 1,
    kParameterLayout, kPowerRealFields};
inline constexpr record::LineDescription kPowerComplexLine{
    record::LineSource::Screen,
    "Sinal estabilizador derivado de Pe com 2 estagio(s) de avanco-atraso, Zeros complexos", 1,
    kParameterLayout, kPowerComplexFields};

// The label of the topology record: "esp " written with A3.
inline constexpr std::string_view kEspLabel = "esp ";
// One field per layout item, in order: the label under A3, the generator index under I2, NLLW
// under I1 after four blanks, NLLP, IZW and IZP under 3I10, and YVMAX and YVMIN under 2F10.5, so
// the reals come out with five decimals though typed with three.
inline constexpr record::RecordField kEspFields[] = {
    record::label(kEspLabel),
    record::generator_index(),
    record::typed(kTopologyLine, "NLLW"),
    record::typed(kTopologyLine, "NLLP"),
    record::typed(kTopologyLine, "IZW"),
    record::typed(kTopologyLine, "IZP"),
    record::typed(kTopologyLine, "YVMAX"),
    record::typed(kTopologyLine, "YVMIN"),
};
inline constexpr record::RecordDescription kEsp{"'esp'", "(A3,I2,4X,I1,3I10,2F10.5)"_layout,
                                                kEspFields};

// One stabiliser's record: its parameters in the order typed, or four zeros when it is absent.
inline constexpr record::Layout kStabiliserLayout = "(8F10.3)"_layout;

// Each name is shared by the absent, one-stage and two-stage records of its kind, which then
// differ only in their fields.
inline constexpr std::string_view kSpeedName = "estabilizador derivado da velocidade";
inline constexpr std::string_view kPowerName = "estabilizador derivado da potencia eletrica";

// An absent stabiliser writes four zeros under the one-stage names, so under (8F10.3) it fills
// columns 1-40 as a one-stage record would, each zero right-aligned in its ten columns.
inline constexpr record::RecordField kAbsentFields[] = {
    record::constant(0.0, "KEsp"), record::constant(0.0, "TW"), record::constant(0.0, "Tnum"),
    record::constant(0.0, "Tden")};

// The fields of the record of a stabiliser whose parameters are typed on line L.
template <const record::LineDescription& L, std::size_t N>
inline constexpr auto kTypedParameters = [] {
  // The immediately invoked lambda builds the array at compile time, one per pair of line and
  // count; element i is field i of L, and N is 4 or 6 below, the field count of the matching line.
  std::array<record::RecordField, N> f{};
  for (std::uint8_t i = 0; i < N; ++i) f[i] = record::typed_at(L, i);
  return f;
}();

inline constexpr record::RecordDescription kSpeedAbsent{kSpeedName, kStabiliserLayout,
                                                        kAbsentFields};
// A one-stage record fills four of the eight F10.3 slots and a two-stage record six, columns 1-40
// or 1-60.
inline constexpr record::RecordDescription kSpeedOneStage{kSpeedName, kStabiliserLayout,
                                                          kTypedParameters<kSpeedOneStageLine, 4>};
inline constexpr record::RecordDescription kSpeedReal{kSpeedName, kStabiliserLayout,
                                                      kTypedParameters<kSpeedRealLine, 6>};
inline constexpr record::RecordDescription kSpeedComplex{kSpeedName, kStabiliserLayout,
                                                         kTypedParameters<kSpeedComplexLine, 6>};
inline constexpr record::RecordDescription kPowerAbsent{kPowerName, kStabiliserLayout,
                                                        kAbsentFields};
inline constexpr record::RecordDescription kPowerOneStage{kPowerName, kStabiliserLayout,
                                                          kTypedParameters<kPowerOneStageLine, 4>};
inline constexpr record::RecordDescription kPowerReal{kPowerName, kStabiliserLayout,
                                                      kTypedParameters<kPowerRealLine, 6>};
inline constexpr record::RecordDescription kPowerComplex{kPowerName, kStabiliserLayout,
                                                         kTypedParameters<kPowerComplexLine, 6>};

void stabiliser(std::int32_t index);

}  // namespace kolven::datagen
