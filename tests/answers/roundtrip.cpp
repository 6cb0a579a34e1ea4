/*
 * Starts the real programs in scratch folders and collects what they print and write. run_answers
 * runs kolven-answers; make_data_file and replay run kolven on a session beside caso.din and read
 * back saida.dad. round_trip chains these steps: kolven writes the data file, kolven-answers
 * recovers the session (and, when asked, the form and its plain lines) from it, and kolven replays
 * that session in a second, fresh folder.
 */
#include "tests/answers/roundtrip.hpp"

namespace fs = std::filesystem;

namespace kolven::answers_test {

testing::Result run_answers(const fs::path& dir, const std::vector<std::string>& args,
                            const std::string& input) {
  testing::RunOptions options;
  options.binary = KOLVEN_ANSWERS_BINARY;
  options.args = args;
  options.input = input;
  return testing::run_kolven(dir, options);
}

// Whether saida.dad exists is recorded before it is read, so a run that stopped before creating
// the file leaves data empty and written false.
Made make_data_file(const fs::path& dir, const std::string& input, const std::string& din) {
  testing::write_file(dir / "caso.din", din);
  Made m;
  m.run = testing::run_kolven(dir, input);
  m.written = fs::exists(dir / "saida.dad");
  if (m.written) m.data = testing::read_file(dir / "saida.dad");
  return m;
}

std::string replay(const std::string& session, const std::string& din) {
  testing::Scratch fresh;
  testing::write_file(fresh.path() / "caso.din", din);
  testing::run_kolven(fresh.path(), session);
  return testing::read_file(fresh.path() / "saida.dad");
}

Trip round_trip(const std::string& input, const std::string& din, bool with_form) {
  Trip t;
  testing::Scratch made;
  t.made = make_data_file(made.path(), input, din);
  // Without a data file there is nothing to recover: every later Result in the Trip is left
  // default and replay_wrote stays false.
  if (!t.made.written) return t;
  t.answers = run_answers(made.path(), {"saida.dad", "caso.din"});
  if (with_form) {
    t.form = run_answers(made.path(), {"--form", "saida.dad", "caso.din"});
    t.plain = run_answers(made.path(), {"--plain", "-"}, t.form.out);
  }
  // The fresh folder holds only caso.din, so the replay can use nothing the first run left behind.
  testing::Scratch fresh;
  testing::write_file(fresh.path() / "caso.din", din);
  t.replay = testing::run_kolven(fresh.path(), t.answers.out);
  t.replay_wrote = fs::exists(fresh.path() / "saida.dad");
  if (t.replay_wrote) t.replayed = testing::read_file(fresh.path() / "saida.dad");
  return t;
}

}  // namespace kolven::answers_test
