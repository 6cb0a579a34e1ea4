// The network transfer against reading each line and writing its record: the fuzz input is a
// power-flow file, its first byte the number of bus lines among its lines (the rest are branch
// lines). Both ways must end alike (in order, or with the same failure) and leave the same data
// file, byte for byte.
#include <unistd.h>

#include <string>

#include "datagen/network.hpp"
#include "record/record.hpp"
#include "record/statement.hpp"
#include "tests/fuzz/common.hpp"

namespace kolven::fuzz {
namespace {

using record::InStream;
using record::OutStream;

enum class Way { Transfer, ReadThenWrite };

// The data file written from `din`'s lines one way, and how the run ended (0 in order).
int copy(const std::string& din, const std::string& dad, std::int32_t buses, std::int32_t branches,
         Way way) {
  ::unlink(dad.c_str());
  record::reset_streams();
  int failure = 0;
  try {
    record::open_for_writing(OutStream::DataFile, dad);
    record::open_for_reading(InStream::PowerFlow, din);
    for (std::int32_t k = 1; k <= buses; ++k) {
      if (way == Way::Transfer) {
        record::transfer_record<datagen::kBarra>(InStream::PowerFlow, OutStream::DataFile, k);
        continue;
      }
      std::int32_t n = 0, type = 0;
      double r[7] = {};
      record::read_record<datagen::kBusLine>(InStream::PowerFlow, n, r[0], r[1], r[2], r[3], type,
                                             r[4], r[5], r[6]);
      record::write_record<datagen::kBarra>(OutStream::DataFile, k, n, r[0], r[1], r[2], r[3],
                                            type, r[4], r[5], r[6]);
    }
    for (std::int32_t k = 1; k <= branches; ++k) {
      if (way == Way::Transfer) {
        record::transfer_record<datagen::kRamo>(InStream::PowerFlow, OutStream::DataFile, k);
        continue;
      }
      std::int32_t n = 0, from = 0, to = 0;
      record::Complex z1, z2;
      record::read_record<datagen::kBranchLine>(InStream::PowerFlow, n, from, to, z1, z2);
      record::write_record<datagen::kRamo>(OutStream::DataFile, k, n, from, to, z1, z2);
    }
    record::close_stream(OutStream::DataFile);
  } catch (const Ended& e) {
    failure = failure_of(e.status);
  }
  record::reset_streams();
  return failure;
}

void one(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::int32_t lines = 1;
  for (const char c : bytes) lines += c == '\n';
  const std::int32_t buses = data[0] % (lines + 1);
  const std::int32_t branches = lines - buses;
  const std::string din = scratch() + "/rede.din";
  write_file(din, bytes);
  const std::string a = scratch() + "/transfer.dad";
  const std::string b = scratch() + "/statements.dad";
  const int by_transfer = copy(din, a, buses, branches, Way::Transfer);
  const int by_statements = copy(din, b, buses, branches, Way::ReadThenWrite);
  if (by_transfer != by_statements)
    broken("the transfer ended with %d, reading then writing with %d", by_transfer, by_statements);
  if (read_file(a) != read_file(b)) broken("the transfer wrote other bytes than reading then writing");
}

}  // namespace
}  // namespace kolven::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kolven::fuzz::keep_report_fd();
  kolven::record::set_exit_handler(kolven::fuzz::throw_end);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kolven::fuzz::one(data, size);
  return 0;
}
