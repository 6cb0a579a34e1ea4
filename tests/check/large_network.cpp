/*
 * Builds the text of a power-flow file of any size and the typed session that has KOLVEN copy it
 * into "rede.dad", then writes and runs the largest such case. power_flow_text makes the bus and
 * branch lines. session_input makes the answers typed at KOLVEN, with the sizes in one line.
 * make_largest_data_file joins the two in a scratch directory.
 */
#include "tests/check/large_network.hpp"

#include <cstdio>

namespace kolven::check_test {

std::string power_flow_text(int buses, int branches) {
  std::string out;
  // No line is longer than 81 bytes: a bus line is 81 (7+3+40+5+5+20+1) and a branch line is 70.
  // At 82 per line, one reserve covers the whole text, so the string never reallocates across
  // nearly 200000 appends.
  out.reserve(static_cast<std::size_t>(buses + branches) * 82);
  char line[128];
  // The "B%06d" label fills the 7 columns that the bus format skips (7X). The fields that follow
  // are mod expressions of i, so values differ from line to line but stay inside their widths: the
  // angle field ranges from -30.0 to 30.0 and fits F10.5.
  for (int i = 1; i <= buses; ++i) {
    // (7X,I3,4F10.5,I5,F5.2,2F10.5)
    std::snprintf(line, sizeof line, "B%06d%3d%10.5f%10.5f%10.5f%10.5f%5d%5.2f%10.5f%10.5f\n", i,
                  i % 1000, 0.95 + (i % 11) * 0.01, -30.0 + (i % 61), (i % 97) * 0.5 - 20.0,
                  (i % 53) * 0.25 - 5.0, i % 3, 1.0 + (i % 7) * 0.01, (i % 13) * 0.1,
                  (i % 17) * -0.1);
    out += line;
  }
  // The "L%05d" label fills the 6 skipped columns (6X). j%10000 and j%100 keep the integers within
  // I4 and I2 even at j = 99999.
  for (int j = 1; j <= branches; ++j) {
    // (6X,I4,2(8X,I2),4F10.5)
    std::snprintf(line, sizeof line, "L%05d%4d DE BAR%2d PARA BA%2d%10.5f%10.5f%10.5f%10.5f\n", j,
                  j % 10000, j % 100, (j + 1) % 100, (j % 19) * 0.001, 0.01 + (j % 23) * 0.01,
                  (j % 5) * 0.002, (j % 29) * 0.01);
    out += line;
  }
  return out;
}

std::string session_input(int buses, int branches) {
  char size[64];
  // The size line is ten spaces, then three I5 fields separated by single spaces: bus count, a
  // generator count of 0, and branch count. With 99999 each, every field is exactly five digits
  // wide.
  std::snprintf(size, sizeof size, "          %5d %5d %5d\n", buses, 0, branches);
  return std::string("\n\nrede\nrede\nREDE MAXIMA\n") + size +
         "               1\n"
         "            0.010   2.000\n"
         "             1    1    2   0.100\n";
}

testing::Result make_largest_data_file(const std::filesystem::path& dir) {
  testing::write_file(dir / "rede.din", power_flow_text(kLargestCount, kLargestCount));
  // Deletes any "rede.dad" left from an earlier run, so that the run has to create a new one. If
  // the file is absent, remove returns false instead of failing.
  std::filesystem::remove(dir / "rede.dad");
  return testing::run_kolven(dir, session_input(kLargestCount, kLargestCount));
}

}  // namespace kolven::check_test
