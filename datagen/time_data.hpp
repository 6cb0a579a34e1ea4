// Simulation time data: DT, TIF, the print step and the "tempo" record.
#pragma once

#include <string_view>

#include "record/description.hpp"

namespace kolven::datagen {

using namespace record::literals;
using record::ValueKind;

// The typed line: the integration step and the end time.
inline constexpr record::LineField kTimeLineFields[] = {{"DT", ValueKind::Real},
                                                        {"TIF", ValueKind::Real}};
inline constexpr record::LineDescription kTimeLine{record::LineSource::Screen,
                                                   "Dados de Tempo para Simulacao", 1,
                                                   "(10X,F7.3,1X,F7.3)"_layout, kTimeLineFields};

// The label of "tempo": "temp" written with A4, then "o   " with A1.
inline constexpr std::string_view kTempLabel = "temp";
inline constexpr std::string_view kOLabel = "o   ";
// 0.0, DT, the print step (a whole multiple of DT computed from DT and TIF), TIF, and the three
// again, TIF with one decimal.
inline constexpr record::RecordField kTempoFields[] = {
    record::label(kTempLabel),
    record::label(kOLabel),
    record::constant(0.0),
    record::typed(kTimeLine, "DT"),
    record::computed("DTIMP", ValueKind::Real),
    record::typed(kTimeLine, "TIF"),
    record::typed(kTimeLine, "DT"),
    record::computed("DTIMP", ValueKind::Real),
    record::typed(kTimeLine, "TIF"),
};
inline constexpr record::RecordDescription kTempo{"'tempo'", "(A4,A1,1X,F4.1,5F10.3,F10.1)"_layout,
                                                  kTempoFields};

// Largest accepted number of print steps in the simulated interval.
inline constexpr int kPrintPoints = 300;

// The print step for an integration step `dt` and an end time `tif`: `dt` itself when TIF/300 is
// not greater than it, else the smallest multiple of `dt`, from the truncated ratio upwards, that
// gives at most 300 print steps.
double print_step(double dt, double tif);

// Whether DT and TIF give a print step: DT positive, both finite, and a print multiple that fits a
// 32-bit integer. The time screen comes again until they do.
bool has_print_step(double dt, double tif);

void time_data();

}  // namespace kolven::datagen
