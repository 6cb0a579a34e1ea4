// Sessions given back by kolven-answers, replayed by kolven: the data file written again must be
// the one the session was recovered from, byte for byte (CR LF included). The sample cases, the
// worked example, files with asterisks, infinities and titles of any bytes, every gate of the
// data-entry run, runs that ended early, and a large set of generated sessions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/answers/roundtrip.hpp"
#include "tests/answers/sessions.hpp"
#include "tests/support/worked_example.hpp"

namespace fs = std::filesystem;

namespace kolven::answers_test {
namespace {

using testing::expect_same_bytes;
using testing::visible;

const fs::path kExamples = fs::path(KOLVEN_SOURCE_DIR) / "examples";

std::string worked_din() {
  return testing::kBus1 + testing::kBus2 + testing::kBranch;
}

std::string session_of(const std::vector<std::string>& screens) {
  std::vector<std::string> typed = {"", "", "caso", "saida"};
  typed.insert(typed.end(), screens.begin(), screens.end());
  return console_input(typed);
}

// The data file of `screens`, its session recovered and replayed: the same bytes, status 0.
Trip expect_round_trip(const std::string& what, const std::vector<std::string>& screens,
                       const std::string& din) {
  const Trip t = round_trip(session_of(screens), din);
  EXPECT_TRUE(t.made.written) << what;
  EXPECT_EQ(t.answers.status, 0) << what << "\n" << t.answers.err;
  EXPECT_TRUE(t.replay_wrote) << what;
  expect_same_bytes(what + ": data file replayed", t.made.data, t.replayed);
  expect_same_bytes(what + ": form back to plain lines", t.answers.out, t.plain.out);
  return t;
}

// The typed line of screen `k` (from 0, after the two pauses and the two names) of a session:
// up to its LF, without the CR right before it.
std::string screen_line(const std::string& session, std::size_t k) {
  std::size_t at = 0;
  for (std::size_t skip = 0; skip < 4 + k; ++skip) at = session.find('\n', at) + 1;
  std::string line = session.substr(at, session.find('\n', at) - at);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

TEST(AnswersRoundTrip, SampleSessionsComeBackWithTheValuesTheRecordsKeep) {
  // caso.dad as the sample session wrote it. Three of its typed lines held more decimals than
  // their records keep, or a zero more than needed: the session given back types what the
  // records show, which writes the same records.
  testing::Scratch dir;
  fs::copy_file(kExamples / "caso.din", dir.path() / "caso.din");
  fs::copy_file(kExamples / "caso.dad", dir.path() / "caso1.dad");
  const testing::Result r = run_answers(dir.path(), {"caso1.dad", "caso.din"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::string expected = testing::read_file(kExamples / "caso.txt");
  const auto replace = [&](const std::string& from, const std::string& to) {
    const std::size_t at = expected.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    expected.replace(at, from.size(), to);
  };
  replace("   1 1   0.00 0.0608 0.0969 0.1460  23.64   0.00   8.96\n",
          "   1 1   0.00 0.0608 0.0969  0.146  23.64   0.00   8.96\n");
  replace("  0.535 0.1969  0.030  0.050 0.0890 0.0521\n",
          "   0.54   0.20   0.03   0.05   0.09   0.05\n");
  replace("   0.80   5.00  0.010  0.150   0.05   0.05\n",
          "   0.80   5.00   0.01   0.15   0.05   0.05\n");
  expect_same_bytes("session of caso.dad", expected, r.out);

  const std::string din = testing::read_file(kExamples / "caso.din");
  testing::Scratch fresh;
  testing::write_file(fresh.path() / "caso.din", din);
  testing::run_kolven(fresh.path(), r.out);
  expect_same_bytes("caso.dad replayed", testing::read_file(kExamples / "caso.dad"),
                    testing::read_file(fresh.path() / "caso1.dad"));

  // angulo.dad: its session comes back as it was typed, but for the same zero.
  fs::copy_file(kExamples / "angulo.dad", dir.path() / "angulo1.dad");
  const testing::Result a = run_answers(dir.path(), {"angulo1.dad", "caso.din"});
  EXPECT_EQ(a.status, 0) << a.err;
  expected = testing::read_file(kExamples / "angulo.txt");
  replace("   1 0   0.00 0.0608 0.0969 0.1460  23.64   0.00   8.96\n",
          "   1 0   0.00 0.0608 0.0969  0.146  23.64   0.00   8.96\n");
  expect_same_bytes("session of angulo.dad", expected, a.out);
}

TEST(AnswersRoundTrip, WorkedExampleComesBackAsItWasTyped) {
  const Trip t = expect_round_trip("worked example", testing::kTyped, worked_din());
  expect_same_bytes("session", session_of(testing::kTyped), t.answers.out);
  EXPECT_EQ(t.answers.err, "");
}

TEST(AnswersRoundTrip, AsterisksComeBackAsValuesThatOverflowTheSameWay) {
  // NB above 999 (1200 bus lines), LF above 999, a bus number above 99, reals of 10000 or more
  // and of -1000 or less in five-decimal fields, TLQ0 of 10 or more, EXTY above 99, NLLW of two
  // digits and a negative NLLP: each record shows asterisks where the value did not fit.
  std::string din;
  for (int i = 1; i <= 1200; ++i)
    din += "BARRA" + std::to_string(i % 10) +
           "   1   1.00000   0.00000   0.10000   0.00000    1 "
           "1.00   0.00000   0.00000\n";
  din += testing::kBranch + testing::kBranch;
  const std::vector<std::string> screens = {
      "CASO COM ASTERISCOS",
      "           1200     1     2",
      "               1",
      "            0.010   2.000",
      "          1000 1234 -999 99999.",
      " 100 3 99999. -9999.   1.70   1.80   3.00   0.00   6.00",
      "  10.00  -1.00   0.03   0.05   0.25   0.15",
      " 9 99999.   1.E9    NaN   -Inf    Inf   0.50   0.00   0.00",
      "  0.04   1.00   0.00   0.00   0.02   0.00   0.00   0.00   0.00",
      "  5.00  -5.00    100",
      "  10    -1    0    0    0.100  -0.100",
  };
  const Trip t = expect_round_trip("asterisks", screens, din);
  const std::vector<std::string> expected = {
      "CASO COM ASTERISCOS",
      "           1200     1     2",  // counted from the 1200 "barra" records
      "               1",
      "            0.010   2.000",
      "          1000 1234 -999 99999.0",  // TCL 99999.000 fits its record
      " 100 3 10000. 10000.   1.70   1.80   3.00   0.00   6.00",
      "  10.00  -1.00   0.03   0.05   0.25   0.15",
      " 9 10000. 10000.    NaN   -Inf    Inf   0.50   0.00   0.00",
      "  0.04   1.00   0.00   0.00   0.02   0.00   0.00   0.00   0.00",
      "  5.00  -5.00    100",
      "  10    -1    0    0    0.100  -0.100",
  };
  expect_same_bytes("session", session_of(expected), t.answers.out);
}

TEST(AnswersRoundTrip, PerturbationsOverflowingTheFirstFieldAndNotANumber) {
  // Generator 1's perturbation has five columns: 100 or more, or -10 or less, is "*****".
  const std::vector<std::string> screens = {
      "PERTURBACAO",
      "              0     9     0",
      "                                                                 1",
      "            0.010   2.000",
      "  150.00  -0.005     NaN    -Inf   0.125   0.135   1.5E2",
      "   -12.5  99999.",
      "   1 0",
      "   1 0",
      "   1 0",
      "   1 0",
      "   1 0",
      "   1 0",
      "   1 0",
      "   1 0",
      "   1 0"};
  const Trip t = expect_round_trip("perturbations", screens, worked_din());
  // 150 written as "*****": the smallest overflow, 100; -0.005 written as -0.01; 0.125 and 0.135
  // as 0.12 and 0.14.
  EXPECT_EQ(screen_line(t.answers.out, 4),
            " 100.000  -0.010     NaN    -Inf   0.120   0.140 150.000");
  EXPECT_EQ(screen_line(t.answers.out, 5), " -12.500 99999.0");
}

// One case of the table below: typed screens, the power-flow file, and what is checked beyond
// the round trip: the screen line (from 0) and the bytes it must be given back as.
struct Case {
  const char* name;
  std::vector<std::string> screens;
  std::string din;
  int line = -1;
  std::string expected;
};

std::vector<std::string> worked_after(std::size_t k, const std::vector<std::string>& replacing) {
  std::vector<std::string> s = testing::kTyped;
  for (std::size_t i = 0; i < replacing.size(); ++i) s[k + i] = replacing[i];
  return s;
}

TEST(AnswersRoundTrip, EdgeCasesOfTheScreens) {
  const std::string din = worked_din();
  const std::string exc = " 1  50.00   0.05   5.00  -5.00   1.00   0.50   0.00   0.00";
  const std::string exc2 = "  0.04   1.00   0.00   0.00   0.02   0.00   0.00   0.00   0.00";
  const std::string exc3 = "  5.00  -5.00      1";
  const std::string gen = "   1 1   0.00   0.30   1.70   1.80   3.00   0.00   6.00";
  const std::string one = "  20.00  10.00   0.50   0.05";
  const std::string two = "  20.00  10.00   0.50   0.50   0.05   0.05";
  const std::vector<std::string> head = {"CASO", "              2     1     1", "               1",
                                         "            0.010   2.000",
                                         "             1    1    2   0.100"};
  const auto with_generator = [&](std::vector<std::string> tail) {
    std::vector<std::string> s = head;
    s.insert(s.end(), tail.begin(), tail.end());
    return s;
  };
  std::string every_byte;
  for (int b = 1; b < 256; ++b)
    if (b != '\n' && every_byte.size() < 80) every_byte += static_cast<char>(b == 26 ? 27 : b);
  every_byte[0] = '\t';

  const std::vector<Case> cases = {
      // Titles: kept as typed, trailing blanks left out; a last CR needs CR CR LF; the byte 26
      // alone would end the input, so one blank follows it.
      {"title ending in CR", worked_after(0, {"TITULO\r"}), din, 0, "TITULO\r"},
      {"title of the byte 26", worked_after(0, {"\x1a   "}), din, 0, "\x1a "},
      {"title of 80 columns ending in CR",
       worked_after(0, {std::string(79, 'T') + "\r" + "ignored"}), din, 0,
       std::string(79, 'T') + "\r"},
      {"title of other bytes", worked_after(0, {every_byte}), din, 0, every_byte},
      {"empty title", worked_after(0, {""}), din, 0, ""},
      {"title of blanks and a CR in the middle", worked_after(0, {"  A\rB   "}), din, 0, "  A\rB"},
      // Counts of zero or less: no pass of the loops they bound.
      {"NB NG NL of zero or less",
       {"T", "             -1    -2     0", "               1", "            0.010   2.000", ""},
       din,
       1,
       "             -1    -2     0"},
      // Every disturbance option; several marked (the leftmost wins); none marked first.
      {"code 0", worked_after(2, {"     1"}), din, 2, "     1"},
      {"code 2", worked_after(2, {"                         1"}), din, 2,
       "                         1"},
      {"code 3", worked_after(2, {"                                   7"}), din, 2,
       "                                   1"},
      {"code 4 with a second flag",
       worked_after(2, {"                                             1         1"}), din, 2,
       "                                             1"},
      {"no option marked, then one",
       {"T", "              0     0     0", "", "     0    0", "               1",
        "            0.010   2.000", ""},
       din,
       2,
       "               1"},
      {"code 6 without generators",
       {"T", "              0     0     0",
        "                                                       1", "            0.010   2.000",
        "   1.5"},
       din,
       4,
       ""},
      {"code 7, eight generators",
       {"T", "              0     8     0",
        "                                                                 1",
        "            0.010   2.000", "   1.000   2.000   3.000   4.000   5.000   6.000   7.000",
        "   8.000", "   1 0", "   1 0", "   1 0", "   1 0", "   1 0", "   1 0", "   1 0", "   1 0"},
       din,
       5,
       "   8.000"},
      // Time data: a DT that rounds to 0.000, values with more decimals than the record keeps
      // whose print step must come out the same, a screen that comes again.
      {"DT rounding to 0.000", worked_after(3, {"           0.0004   1.000"}), din, 3,
       "           0.0004   1.000"},
      {"DT of four decimals", worked_after(3, {"           0.0125  10.000"}), din, 3,
       "           0.0125  10.000"},
      {"DT and TIF of more decimals", worked_after(3, {"          0.14087    36e5"}), din, 3,
       "          0.14087 3600.00"},
      {"DT 0.001 TIF 5", worked_after(3, {"            0.001   5.000"}), din, 3,
       "            0.001   5.000"},
      {"time screen again",
       {"T", "              0     0     0", "               1", "            0.000   2.000",
        "           -0.010   2.000", "            0.010     Inf", "             10    2000", ""},
       din,
       3,
       "            0.010   2.000"},
      // Values typed in other forms than the record's: implied decimals, exponents, blanks
      // inside, a leading tab, commas that shift the later fields.
      {"other forms", worked_after(5, {"   1 1     30 3 0E-1  .17E1    18. \t3.00       0   6.00"}),
       din, 5, "   1 1   0.30   0.03   1.70  18.00   3.00   0.00   6.00"},
      {"commas", worked_after(5, {"   1 1   0,3,1.70,1.80,3.00,0.00,6.00"}), din, 5,
       "   1 1   0.00   0.00   0.70   0.80   0.00   0.00   0.00"},
      {"infinities", worked_after(6, {" 1    NaN    inf   -Inf"}), din, 6,
       " 1    NaN    Inf   -Inf   0.00   0.00   0.00   0.00   0.00"},
      // Every machine type.
      {"types 0 and 2", with_generator({"   1 0   0.10"}), din, 5,
       "   1 0   0.10   0.00   0.00   0.00   0.00   0.00   0.00"},
      {"type 2", with_generator({"   1 2"}), din, 5,
       "   1 2   0.00   0.00   0.00   0.00   0.00   0.00   0.00"},
      {"type 3",
       with_generator({"   1 3", "   0.50   0.60   0.03   0.05   0.25   0.15", exc, exc2, exc3,
                       "   0     0    0    0    0.100  -0.100"}),
       din, 6, "   0.50   0.60   0.03   0.05   0.25   0.15"},
      {"type 9 taken as 1",
       with_generator(
           {"   1 9", exc, exc2, exc3, "   1     1    0    0    0.100  -0.100", one, one}),
       din, 5, "   1 9   0.00   0.00   0.00   0.00   0.00   0.00   0.00"},
      // Every row of the stabiliser table.
      {"stabilisers 2 real, 2 complex",
       with_generator({gen, exc, exc2, exc3, "   2     2    0    1    0.100  -0.100", two, two}),
       din, 9, "   2     2    0    1    0.100  -0.100"},
      {"stabilisers 2 with zeros 5, 1",
       with_generator({gen, exc, exc2, exc3, "   2     1    5    0    0.100  -0.100", one}), din, 9,
       "   2     1    5    0    0.100  -0.100"},
      {"stabilisers 3 and -1",
       with_generator({gen, exc, exc2, exc3, "   3    -1    0    0    0.100  -0.100"}), din, 9,
       "   3    -1    0    0    0.100  -0.100"},
      {"stabilisers 0 and 2 with zeros 7",
       with_generator({gen, exc, exc2, exc3, "   0     2    0    7"}), din, 9,
       "   0     2    0    7    0.000   0.000"},
  };
  for (const Case& c : cases) {
    const Trip t = expect_round_trip(c.name, c.screens, c.din);
    if (c.line >= 0) {
      EXPECT_EQ(visible(screen_line(t.answers.out, static_cast<std::size_t>(c.line))),
                visible(c.expected))
          << c.name;
    }
  }
}

TEST(AnswersRoundTrip, TitleEndingInCrIsTypedWithCrCrLf) {
  const Trip t = expect_round_trip("title", worked_after(0, {"TITULO\r"}), worked_din());
  EXPECT_NE(t.answers.out.find("\ncaso\nsaida\nTITULO\r\r\n"), std::string::npos)
      << visible(t.answers.out);
}

TEST(AnswersRoundTrip, RunsThatEndedEarlyComeBackUpToTheLastCompleteScreen) {
  // The worked example cut after every typed line: the data file holds the records of the lines
  // read; the session given back replays to the same bytes, and one warning says where it stops.
  const std::vector<std::string> all = {"", "", "caso", "saida"};
  std::vector<std::string> typed = all;
  typed.insert(typed.end(), testing::kTyped.begin(), testing::kTyped.end());
  for (std::size_t n = 4; n <= typed.size(); ++n) {
    const std::vector<std::string> cut(typed.begin(), typed.begin() + static_cast<long>(n));
    const Trip t = round_trip(console_input(cut), worked_din(), false);
    ASSERT_TRUE(t.made.written) << n;
    EXPECT_EQ(t.answers.status, 0) << n << "\n" << t.answers.err;
    expect_same_bytes("cut after " + std::to_string(n) + " lines", t.made.data, t.replayed);
    const bool complete = n == typed.size();
    EXPECT_EQ(t.answers.err.find(": aviso: o arquivo termina aqui") != std::string::npos, !complete)
        << n << "\n"
        << t.answers.err;
    // Every screen whose records are there is given back as typed; BX, whose record follows
    // the first excitation screen's, is left blank when that record is not there.
    const std::size_t given = std::count(t.answers.out.begin(), t.answers.out.end(), '\n');
    EXPECT_EQ(given, n) << n << "\n" << t.answers.out;
  }

  // A letter in TIF: the data file holds three records; the session stops before the time data.
  const std::vector<std::string> letter = {"",
                                           "",
                                           "caso",
                                           "saida",
                                           "CASO",
                                           "              2     1     1",
                                           "               1",
                                           "            0.010   2.x00"};
  const Trip t = round_trip(console_input(letter), worked_din(), false);
  EXPECT_EQ(t.made.run.status, 64);
  EXPECT_EQ(t.answers.status, 0);
  expect_same_bytes("session",
                    console_input({"", "", "caso", "saida", "CASO", "              2     1     1",
                                   "               1"}),
                    t.answers.out);
  expect_same_bytes("replayed", t.made.data, t.replayed);
  EXPECT_EQ(t.answers.err,
            "saida.dad:4:1: aviso: o arquivo termina aqui: a sessao vai ate a linha anterior a "
            "tela \"Dados de Tempo para Simulacao\"; complete-a digitando as telas seguintes\n");
}

TEST(AnswersRoundTrip, PowerFlowFileThatEndsTheRunInTheNetwork) {
  // NB 2 but one bus line: the run ends with status 24 after the first "barra" record, and the
  // session given back (which holds every screen up to the fault) ends the replay the same way.
  const Trip t = round_trip(session_of(testing::kTyped), testing::kBus1, false);
  EXPECT_EQ(t.made.run.status, 24);
  EXPECT_EQ(t.answers.status, 0) << t.answers.err;
  expect_same_bytes("replayed", t.made.data, t.replayed);
  // A heading line in place of the second bus: status 64, the same.
  const Trip h =
      round_trip(session_of(testing::kTyped), testing::kBus1 + "BARRA NUMERO TENSAO\n", false);
  EXPECT_EQ(h.made.run.status, 64);
  EXPECT_EQ(h.answers.status, 0) << h.answers.err;
  expect_same_bytes("replayed", h.made.data, h.replayed);
}

// Sessions made by the generator of sessions.hpp, complete or ended by a failure. ctest runs a
// bounded number; KOLVEN_ANSWERS_SESSIONS=N runs N (and KOLVEN_ANSWERS_SEED=S starts at S).
TEST(AnswersRoundTrip, GeneratedSessions) {
  const char* count_env = std::getenv("KOLVEN_ANSWERS_SESSIONS");
  const char* seed_env = std::getenv("KOLVEN_ANSWERS_SEED");
  const long count = count_env != nullptr ? std::atol(count_env) : 60;
  const unsigned long long first = seed_env != nullptr ? std::strtoull(seed_env, nullptr, 10) : 1;
  int written = 0;
  for (unsigned long long seed = first; seed < first + static_cast<unsigned long long>(count);
       ++seed) {
    const GeneratedCase g = generate(seed);
    const Trip t = round_trip(console_input(g.typed), g.power_flow);
    if (!t.made.written) continue;
    ++written;
    const std::string what = "seed " + std::to_string(seed);
    ASSERT_EQ(t.answers.status, 0) << what << "\n"
                                   << t.answers.err << "session typed:\n"
                                   << visible(console_input(g.typed));
    ASSERT_TRUE(t.replay_wrote) << what;
    ASSERT_EQ(t.made.data, t.replayed) << what << "\nsession typed:\n"
                                       << visible(console_input(g.typed)) << "\ngiven back:\n"
                                       << visible(t.answers.out);
    ASSERT_EQ(t.answers.out, t.plain.out) << what;
  }
  EXPECT_GT(written, count / 2);
}

}  // namespace
}  // namespace kolven::answers_test
