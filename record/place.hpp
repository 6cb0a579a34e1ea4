// Where the run is: the routines active and, while an input statement runs, the line it reads.
// The fatal-error path lists them after its diagnostic line, so that a user learns which screen,
// field and columns a failure concerns, and how to recover the session typed so far.
#pragma once

#include <string>

namespace kolven::record::detail {

// The lines that follow the diagnostic line of failure `number`; empty when there is nothing to
// say. Called by the fatal-error path only.
std::string place_listing(int number);

}  // namespace kolven::record::detail
