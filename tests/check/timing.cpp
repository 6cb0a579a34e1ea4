// Times kolven-check on the data file of the largest network: KOLVEN copies 99999 buses and 99999
// branches with no generator, then the checker reads the data file, with and without the
// power-flow results file, a few times over. Prints the times and asserts nothing about them; it
// fails when the checker does not end as expected on that file (status 1, the NB of asterisks
// and NG = 0 its only diagnostics), so that one run under ctest is a quick check.
//
//   check_timing [runs [folder]]     the files are made in `folder` and kept, when one is given
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/check/large_network.hpp"
#include "tests/check/run_check.hpp"
#include "tests/support/run.hpp"

namespace ck = kolven::check_test;
namespace kt = kolven::testing;

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  kt::Scratch scratch;
  const std::filesystem::path dir = argc > 2 ? std::filesystem::path(argv[2]) : scratch.path();
  const kt::Result made = ck::make_largest_data_file(dir);
  if (made.status != 0) {
    std::fprintf(stderr, "kolven ended with status %d\n%s", made.status, made.err.c_str());
    return 1;
  }
  std::printf("data file: %zu bytes\n", kt::read_file(dir / "rede.dad").size());

  const std::vector<std::string> expected{
      "rede.dad:2:8: erro: campo NB (I3) preenchido com asteriscos [F08]",
      "rede.dad:2:11: aviso: NG = 0: contagens digitadas fora de seus marcadores sao lidas como 0 "
      "[W01]"};
  bool as_expected = true;
  for (const bool with_din : {false, true}) {
    std::vector<double> seconds;
    kt::Result last;
    for (int i = 0; i < runs; ++i) {
      std::vector<std::string> args{"rede.dad"};
      if (with_din) args.push_back("rede.din");
      const auto start = std::chrono::steady_clock::now();
      last = ck::run_check(dir, args);
      seconds.push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf(
        "kolven-check rede.dad%s: status %d, %zu diagnostic lines, best %.3f s, median %.3f s"
        " over %d runs\n",
        with_din ? " rede.din" : "", last.status, ck::lines_of(last.out).size(), seconds.front(),
        seconds[seconds.size() / 2], runs);
    if (!last.out.empty()) std::printf("%.2000s", last.out.c_str());
    if (last.status != 1 || ck::lines_of(last.out) != expected || last.err != "1 erro, 1 aviso\n")
      as_expected = false;
  }
  if (!as_expected) std::fprintf(stderr, "kolven-check did not end as expected\n");
  return as_expected ? 0 : 1;
}
