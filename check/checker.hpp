// The data-file checker: reads a stability data file once, from its first line to its last, the
// way the simulator will read it, and points at every problem by line and column. Its concerns
// have a source each: the characters of a line (line_ends), the order of the records (sequence,
// and the walk here that follows it), the fields of a record (fields), the comparison with the
// power-flow results file (power_flow) and the rules for the values (rules); every text they
// report is written in messages.
#pragma once

#include <istream>
#include <string>
#include <string_view>

#include "check/diagnostic.hpp"

namespace kolven::check {

// Checks the data file `dad`; `din`, when not null, is the power-flow results file it was made
// from. The names are those the diagnostics give.
Outcome check(std::istream& dad, const std::string& dad_name, std::istream* din = nullptr,
              const std::string& din_name = {});

// The same on texts in memory, named "dados.dad" and "fluxo.din"; `din` only when `with_din`.
Outcome check_text(std::string_view dad, std::string_view din = {}, bool with_din = false);

}  // namespace kolven::check
