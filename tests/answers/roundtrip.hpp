// Runs of the real binaries for the tests of kolven-answers: kolven writes a data file from a
// session, kolven-answers gives back a session (and a form, and the form's plain lines), and
// kolven replays that session in a folder of its own.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run.hpp"

namespace kolven::answers_test {

// kolven-answers with `args`, started in `dir`, given `input` on standard input.
testing::Result run_answers(const std::filesystem::path& dir, const std::vector<std::string>& args,
                            const std::string& input = {});

// kolven run with `input` in a folder that holds `din` as caso.din, on the data file saida.dad.
struct Made {
  bool written = false;  // kolven created saida.dad
  std::string data;      // its bytes
  testing::Result run;
};
Made make_data_file(const std::filesystem::path& dir, const std::string& input,
                    const std::string& din);

// A data file given back: the session kolven-answers recovers from it, the form and the form's
// plain lines, and the data file the session writes when replayed in a fresh folder that holds
// only the power-flow file.
struct Trip {
  Made made;
  testing::Result answers;
  testing::Result form;
  testing::Result plain;
  testing::Result replay;
  bool replay_wrote = false;
  std::string replayed;
};
Trip round_trip(const std::string& input, const std::string& din, bool with_form = true);

// The session recovered from the data file `data` (named saida.dad) and the power-flow file
// `din` (named caso.din), replayed in a fresh folder: the data file it writes.
std::string replay(const std::string& session, const std::string& din);

}  // namespace kolven::answers_test
