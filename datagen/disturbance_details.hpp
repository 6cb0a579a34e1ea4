// Disturbance details: the fault ("locfalt") or the initial perturbations ("vel0", "ang0").
#pragma once

#include <string_view>

#include "datagen/disturbance_type.hpp"
#include "record/description.hpp"

namespace kolven::datagen {

using namespace record::literals;
using record::ValueKind;

inline constexpr std::string_view kDetailsScreen = "Dados Adicionais sobre a Perturbacao";

// The fault line: the faulted line, its two terminal buses and the clearing time.
inline constexpr record::LineField kFaultLineFields[] = {{"LF", ValueKind::Int},
                                                         {"JK", ValueKind::Int},
                                                         {"JKK", ValueKind::Int},
                                                         {"TCL", ValueKind::Real}};
inline constexpr record::LineDescription kFaultLine{record::LineSource::Screen, kDetailsScreen, 1,
                                                    "(10X,I4,1X,I4,1X,I4,1X,F7.3)"_layout,
                                                    kFaultLineFields};

// The perturbation lines: one per block of seven generators, the k-th value of a block under the
// k-th marker.
inline constexpr record::LineField kFirstBlockFields[] = {
    {"MAQ1", ValueKind::Real}, {"MAQ2", ValueKind::Real}, {"MAQ3", ValueKind::Real},
    {"MAQ4", ValueKind::Real}, {"MAQ5", ValueKind::Real}, {"MAQ6", ValueKind::Real},
    {"MAQ7", ValueKind::Real}};
inline constexpr record::LineField kSecondBlockFields[] = {
    {"MAQ8", ValueKind::Real},  {"MAQ9", ValueKind::Real},  {"MAQ10", ValueKind::Real},
    {"MAQ11", ValueKind::Real}, {"MAQ12", ValueKind::Real}, {"MAQ13", ValueKind::Real},
    {"MAQ14", ValueKind::Real}};
inline constexpr record::LineDescription kFirstBlockLine{
    record::LineSource::Screen, kDetailsScreen, 1, "(7(1X,F7.3))"_layout, kFirstBlockFields};
inline constexpr record::LineDescription kSecondBlockLine{
    record::LineSource::Screen, kDetailsScreen, 2, "(7(1X,F7.3))"_layout, kSecondBlockFields};

// The labels: "loc " written with A3 and then kFaltLabel with A4; "vel0" and "ang0" with A4.
inline constexpr std::string_view kLocLabel = "loc ";
inline constexpr std::string_view kVel0Label = "vel0";
inline constexpr std::string_view kAng0Label = "ang0";

// "locfalt": LF, JK, JKK, 0.0, TCL, TCL; an empty record follows it.
inline constexpr record::RecordField kLocfaltFields[] = {
    record::label(kLocLabel),         record::label(kFaltLabel),
    record::typed(kFaultLine, "LF"),  record::typed(kFaultLine, "JK"),
    record::typed(kFaultLine, "JKK"), record::constant(0.0),
    record::typed(kFaultLine, "TCL"), record::typed(kFaultLine, "TCL"),
};
inline constexpr record::RecordDescription kLocfalt{"'locfalt'", "(A3,A4,I3,2I10,3F10.3)"_layout,
                                                    kLocfaltFields};
inline constexpr record::RecordDescription kEmpty{
    "registro vazio apos 'locfalt'", "('')"_layout, {}};

// "vel0" or "ang0": the label and the perturbations of generators 1 to 8, as many as there are
// generators; generators 9 and 10 continue on a record of their own.
template <const std::string_view& Label>
inline constexpr record::RecordField kPerturbationFields[] = {
    record::label(Label),
    record::typed(kFirstBlockLine, "MAQ1"),
    record::typed(kFirstBlockLine, "MAQ2"),
    record::typed(kFirstBlockLine, "MAQ3"),
    record::typed(kFirstBlockLine, "MAQ4"),
    record::typed(kFirstBlockLine, "MAQ5"),
    record::typed(kFirstBlockLine, "MAQ6"),
    record::typed(kFirstBlockLine, "MAQ7"),
    record::typed(kSecondBlockLine, "MAQ8"),
};
inline constexpr record::Layout kPerturbationLayout = "(A4,1X,F5.2,7F10.2)"_layout;
inline constexpr record::RecordDescription kVel0{"'vel0'", kPerturbationLayout,
                                                 kPerturbationFields<kVel0Label>, true};
inline constexpr record::RecordDescription kAng0{"'ang0'", kPerturbationLayout,
                                                 kPerturbationFields<kAng0Label>, true};
inline constexpr record::RecordField kPerturbationMoreFields[] = {
    record::typed(kSecondBlockLine, "MAQ9"),
    record::typed(kSecondBlockLine, "MAQ10"),
};
inline constexpr record::RecordDescription kPerturbationMore{
    "continuacao das perturbacoes", "(8F10.2)"_layout, kPerturbationMoreFields, true};

// The perturbation tables hold this many generators; generators per record.
inline constexpr int kMaxPerturbed = 10;
inline constexpr int kPerturbationsPerRecord = 8;

void disturbance_details();

}  // namespace kolven::datagen
