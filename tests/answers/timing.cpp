// Times kolven-answers beside kolven-check on the data file of the largest network: KOLVEN copies
// 99999 buses and 99999 branches with no generator, then each program reads the data file with
// the power-flow results file, a few times over. Prints the times; asserts nothing about them.
//
//   answers_timing [runs [folder]]     the files are made in `folder` and kept, when one is given
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "tests/answers/roundtrip.hpp"
#include "tests/check/large_network.hpp"
#include "tests/check/run_check.hpp"

namespace ck = kolven::check_test;
namespace kt = kolven::testing;
namespace ka = kolven::answers_test;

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

  const auto time = [&](const char* what, const std::function<kt::Result()>& run) {
    std::vector<double> seconds;
    kt::Result last;
    for (int i = 0; i < runs; ++i) {
      const auto start = std::chrono::steady_clock::now();
      last = run();
      seconds.push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("%-40s status %d, %6zu bytes out, best %.3f s, median %.3f s over %d runs\n", what,
                last.status, last.out.size(), seconds.front(), seconds[seconds.size() / 2], runs);
  };
  time("kolven-check rede.dad rede.din", [&] {
    return ck::run_check(dir, {"rede.dad", "rede.din"});
  });
  time("kolven-answers rede.dad rede.din", [&] {
    return ka::run_answers(dir, {"rede.dad", "rede.din"});
  });
  time("kolven-answers --form rede.dad rede.din", [&] {
    return ka::run_answers(dir, {"--form", "rede.dad", "rede.din"});
  });
  return 0;
}
