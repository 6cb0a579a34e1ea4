// Random sessions of kolven and the power-flow files they run on, for the round trips of
// kolven-answers: every screen, every gate (disturbance codes, machine types, stabiliser table
// rows, NB, NG and NL of zero or less), values typed in every form the input rules read (points,
// implied decimals, exponents, words, blanks inside, a leading tab, commas), values that overflow
// their records, titles of any bytes, screens that come again, and runs that end early: a
// session cut short, a letter in a numeric field, a power-flow file too short or with a heading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kolven::answers_test {

struct GeneratedCase {
  std::vector<std::string> typed;  // the typed lines, each given with LF (CR LF when it ends in CR)
  std::string power_flow;          // the bytes of caso.din
};

// The session typed into kolven (names caso and saida) for `seed`.
GeneratedCase generate(std::uint64_t seed);

// The typed lines as console input.
std::string console_input(const std::vector<std::string>& typed);

}  // namespace kolven::answers_test
