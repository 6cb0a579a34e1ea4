// Network data transfer: bus and branch lines of the power-flow results file copied as "barra"
// and "ramo" records, one line held at a time.
#pragma once

#include <string_view>

#include "record/description.hpp"

namespace kolven::datagen {

using namespace record::literals;
using record::ValueKind;

// A bus line of the power-flow results file. The fields are named by the columns they stand in,
// which the "barra" record keeps, except the bus number, which the generator data name.
inline constexpr record::LineField kBusLineFields[] = {
    {"NUMERO", ValueKind::Int},  {"C11-20", ValueKind::Real}, {"C21-30", ValueKind::Real},
    {"C31-40", ValueKind::Real}, {"C41-50", ValueKind::Real}, {"C51-55", ValueKind::Int},
    {"C56-60", ValueKind::Real}, {"C61-70", ValueKind::Real}, {"C71-80", ValueKind::Real}};
inline constexpr record::LineDescription kBusLine{record::LineSource::PowerFlow, "barra", 1,
                                                  "(7X,I3,4F10.5,I5,F5.2,2F10.5)"_layout,
                                                  kBusLineFields};

// A branch line: its number, the buses it joins, and two complex values.
inline constexpr record::LineField kBranchLineFields[] = {{"NUMERO", ValueKind::Int},
                                                          {"DE", ValueKind::Int},
                                                          {"PARA", ValueKind::Int},
                                                          {"C31-50", ValueKind::Complex},
                                                          {"C51-70", ValueKind::Complex}};
inline constexpr record::LineDescription kBranchLine{
    record::LineSource::PowerFlow, "ramo", 1, "(6X,I4,2(8X,I2),4F10.5)"_layout, kBranchLineFields};

// The labels: "barr" written with A4 and then "a   " with A1; "ramo" with A4.
inline constexpr std::string_view kBarrLabel = "barr";
inline constexpr std::string_view kALabel = "a   ";
inline constexpr std::string_view kRamoLabel = "ramo";

// "barra": the running bus index, then the bus line's values in the columns they were read from.
inline constexpr record::RecordField kBarraFields[] = {
    record::label(kBarrLabel),
    record::label(kALabel),
    record::running_index(),
    record::from_power_flow(kBusLine, 0),
    record::from_power_flow(kBusLine, 1),
    record::from_power_flow(kBusLine, 2),
    record::from_power_flow(kBusLine, 3),
    record::from_power_flow(kBusLine, 4),
    record::from_power_flow(kBusLine, 5),
    record::from_power_flow(kBusLine, 6),
    record::from_power_flow(kBusLine, 7),
    record::from_power_flow(kBusLine, 8),
};
inline constexpr record::RecordDescription kBarra{
    "'barra'", "(A4,A1,I2,I3,4F10.5,I5,F5.2,2F10.5)"_layout, kBarraFields};

// "ramo": the running branch index, then the branch line's values in their columns.
inline constexpr record::RecordField kRamoFields[] = {
    record::label(kRamoLabel),
    record::running_index(),
    record::from_power_flow(kBranchLine, 0),
    record::from_power_flow(kBranchLine, 1),
    record::from_power_flow(kBranchLine, 2),
    record::from_power_flow(kBranchLine, 3),
    record::from_power_flow(kBranchLine, 4),
};
inline constexpr record::RecordDescription kRamo{"'ramo'", "(A4,I2,I4,2(8X,I2),4F10.5)"_layout,
                                                 kRamoFields};

void network_transfer();

}  // namespace kolven::datagen
