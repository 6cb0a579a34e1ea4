// The transfer statement against read_record followed by write_record: the same power-flow lines,
// random and adversarial, copied both ways, must give the same data file byte for byte. Fields in
// written form are passed on as they stand by the transfer, every other field is read and written
// again; the comparison shows that no byte depends on which.
//
// KOLVEN_TRANSFER_LINES sets how many lines of each kind are tried (20000 by default, 4000 in a
// sanitized build).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "datagen/network.hpp"
#include "record/convert.hpp"
#include "record/record.hpp"
#include "record/statement.hpp"
#include "tests/engine/helpers.hpp"
#include "tests/support/run.hpp"

namespace kolven::engine_test {
namespace {

using record::InStream;
using record::OutStream;

std::size_t lines_to_try() {
  const char* n = std::getenv("KOLVEN_TRANSFER_LINES");
#if defined(KOLVEN_SANITIZED)
  constexpr std::size_t kDefault = 4000;
#else
  constexpr std::size_t kDefault = 20000;
#endif
  return n != nullptr ? std::strtoull(n, nullptr, 10) : kDefault;
}

// Field texts of one width and form: mostly in written form, often one character away from it.
class Fields {
 public:
  explicit Fields(std::uint64_t seed) : rng_(seed) {}

  // An Iw field.
  std::string integer(unsigned width) {
    const std::int32_t v = small_or_any();
    std::string f(width, ' ');
    record::format_int(f.data(), width, v);
    switch (pick(14)) {
      case 0:
        return spoil(f);
      case 1:
        return leading_zero(f);
      case 2:
        return with_plus(f);
      case 3:
        return width >= 2 ? std::string(width - 2, ' ') + "-0" : f;  // a negative zero
      case 4:
        return left_justified(f);
      default:
        return f;
    }
  }

  // An Fw.d field.
  std::string real(unsigned width, unsigned decimals) {
    double v = 0.0;
    switch (pick(6)) {
      case 0:
        v = 0.0;
        break;
      case 1:
        v = -std::ldexp(static_cast<double>(pick(1000)), -static_cast<int>(pick(30)));
        break;
      case 2:
        v = (static_cast<double>(rng_()) / 1.8446744073709552e19 - 0.5) * 2e6;  // may overflow
        break;
      default: {
        const double scale = std::pow(10.0, static_cast<int>(pick(6)) - 2);
        v = (static_cast<double>(rng_() % 2000001) - 1000000.0) / 1000000.0 * scale;
      }
    }
    std::string f(width, ' ');
    record::format_real(f.data(), width, decimals, v);
    switch (pick(20)) {
      case 0:
        return spoil(f);
      case 1:
        return leading_zero(f);
      case 2:
        return with_plus(f);
      case 3:
        return negative_zero(width, decimals);
      case 4:
        return without_point(f);
      case 5:
        return other_decimals(v, width, decimals);
      case 6:
        return with_exponent(v, width);
      case 7:
        return left_justified(f);
      case 8:
        return without_leading_zero(f);
      default:
        return f;
    }
  }

  // A short, long, empty or odd line now and then.
  std::string line(std::string text) {
    switch (pick(40)) {
      case 0:
        return {};
      case 1:
        return text.substr(0, pick(static_cast<unsigned>(text.size()) + 1));
      case 2:
        return text + "  extra text after the last field";
      case 3:
        return text + "\r";
      default:
        return text;
    }
  }

  unsigned pick(unsigned n) { return static_cast<unsigned>(rng_() % n); }

 private:
  std::int32_t small_or_any() {
    switch (pick(4)) {
      case 0:
        return static_cast<std::int32_t>(rng_());
      default:
        return static_cast<std::int32_t>(pick(2001)) - 1000;
    }
  }

  // One character of the field replaced by a blank, a comma, a tab, a letter or byte 26.
  std::string spoil(std::string f) {
    static constexpr char kBad[] = {' ', ',', '\t', 'x', 'E', '\x1a', '.', '-', '+', '0'};
    f[pick(static_cast<unsigned>(f.size()))] = kBad[pick(sizeof kBad)];
    return f;
  }
  static std::string leading_zero(std::string f) {
    const std::size_t first = f.find_first_not_of(' ');
    if (first == 0 || first == std::string::npos) return f;
    f.erase(0, 1);
    f.insert(first - 1, "0");
    return f;
  }
  static std::string with_plus(std::string f) {
    const std::size_t first = f.find_first_not_of(' ');
    if (first == 0 || first == std::string::npos || f[first] == '-') return f;
    f[first - 1] = '+';
    return f;
  }
  static std::string negative_zero(unsigned width, unsigned decimals) {
    std::string z = "-0." + std::string(decimals, '0');
    if (z.size() > width) z.erase(1, 1);  // -.000
    return z.size() <= width ? std::string(width - z.size(), ' ') + z : std::string(width, ' ');
  }
  static std::string without_point(std::string f) {
    const std::size_t point = f.find('.');
    if (point == std::string::npos) return f;
    f.erase(point, 1);
    return " " + f;
  }
  static std::string other_decimals(double v, unsigned width, unsigned decimals) {
    std::string f(width, ' ');
    record::format_real(f.data(), width, decimals > 0 ? decimals - 1 : decimals + 1, v);
    return f;
  }
  static std::string with_exponent(double v, unsigned width) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3E", v);
    std::string e = buf;
    return e.size() <= width ? std::string(width - e.size(), ' ') + e : e.substr(0, width);
  }
  static std::string left_justified(std::string f) {
    const std::size_t first = f.find_first_not_of(' ');
    if (first == std::string::npos) return f;
    return f.substr(first) + std::string(first, ' ');
  }
  static std::string without_leading_zero(std::string f) {
    const std::size_t zero = f.find("0.");
    if (zero == std::string::npos || (zero > 0 && f[zero - 1] >= '0' && f[zero - 1] <= '9'))
      return f;
    f.erase(zero, 1);
    return " " + f;
  }

  std::mt19937_64 rng_;
};

std::string bus_line(Fields& f) {
  std::string l = std::string("BARRA  ").substr(0, 7) + f.integer(3);
  for (int k = 0; k < 4; ++k) l += f.real(10, 5);
  l += f.integer(5) + f.real(5, 2) + f.real(10, 5) + f.real(10, 5);
  return f.line(l);
}

std::string branch_line(Fields& f) {
  std::string l = "LT-9  " + f.integer(4) + "        " + f.integer(2) + "        " + f.integer(2);
  for (int k = 0; k < 4; ++k) l += f.real(10, 5);
  return f.line(l);
}

// Whether the line reads without a conversion error: the run would end at it.
template <const record::LineDescription& L>
bool converts(const std::string& line) {
  record::LineValues values(L.layout);
  return values.read(line).column == 0;
}

// The data file written from the power-flow lines in `din`, line by line, by the transfer or by
// reading each line and writing its record.
enum class Way { Transfer, ReadThenWrite };

template <const record::RecordDescription& R, const record::LineDescription& L>
std::string copied(const std::string& din, std::size_t lines, Way way) {
  PowerFlowFile file(din);
  DataFile data;
  for (std::size_t k = 1; k <= lines; ++k) {
    const auto index = static_cast<std::int32_t>(k);
    if (way == Way::Transfer) {
      record::transfer_record<R>(InStream::PowerFlow, OutStream::DataFile, index);
      continue;
    }
    if constexpr (R.name == datagen::kBarra.name) {
      std::int32_t n = 0, type = 0;
      double r[7] = {};
      record::read_record<L>(InStream::PowerFlow, n, r[0], r[1], r[2], r[3], type, r[4], r[5],
                             r[6]);
      record::write_record<R>(OutStream::DataFile, index, n, r[0], r[1], r[2], r[3], type, r[4],
                              r[5], r[6]);
    } else {
      std::int32_t n = 0, from = 0, to = 0;
      record::Complex z1, z2;
      record::read_record<L>(InStream::PowerFlow, n, from, to, z1, z2);
      record::write_record<R>(OutStream::DataFile, index, n, from, to, z1, z2);
    }
  }
  return data.bytes();
}

template <const record::RecordDescription& R, const record::LineDescription& L>
void compare(std::string (*make)(Fields&), std::uint64_t seed) {
  Fields fields(seed);
  std::string din;
  std::size_t lines = 0;
  std::size_t passed_on = 0;
  const std::size_t wanted = lines_to_try();
  while (lines < wanted) {
    const std::string line = make(fields);
    if (!converts<L>(line)) continue;
    din += line + (fields.pick(2) == 0 ? "\r\n" : "\n");
    ++lines;
    passed_on += line.find_first_of(",\t") == std::string::npos;
  }
  const std::string by_transfer = copied<R, L>(din, lines, Way::Transfer);
  const std::string by_statements = copied<R, L>(din, lines, Way::ReadThenWrite);
  ASSERT_EQ(by_transfer.size(), by_statements.size());
  if (by_transfer != by_statements) {
    // The first record that differs, with the line it came from.
    std::size_t at = 0;
    while (by_transfer[at] == by_statements[at]) ++at;
    const std::size_t begin = by_statements.rfind('\n', at) + 1;
    ADD_FAILURE() << "records differ:\n  transfer:   "
                  << testing::visible(by_transfer.substr(begin, by_transfer.find('\n', at) - begin))
                  << "\n  statements: "
                  << testing::visible(
                         by_statements.substr(begin, by_statements.find('\n', at) - begin));
  }
  EXPECT_GT(passed_on, lines / 2) << "too few lines without a comma or a tab to try the copy";
}

// Lines of one shape: the same columns hold blanks, signs, points and digits on every line, only
// the digits change, so that a leading zero or a negative zero is all that tells a line in
// written form from one that is not.
std::string same_shape_line(Fields& f) {
  const auto digit = [&] { return static_cast<char>('0' + f.pick(10)); };
  const auto real = [&](const char* shape) {
    std::string field = shape;
    const bool zero = f.pick(8) == 0;  // every digit zero: with a minus sign, a negative zero
    for (char& c : field)
      if (c == 'd') c = zero ? '0' : digit();
    return field;
  };
  std::string l = "BARRA  ";
  l += real(" dd");
  l += real("  dd.ddddd") + real(" -dd.ddddd") + real("  -d.ddddd") + real("   d.ddddd");
  l += real("   dd") + real("-d.dd") + real("  dd.ddddd") + real(" -dd.ddddd");
  return l;
}

TEST(EngineTransfer, LinesOfOneShapeGiveTheRecordsOfReadThenWrite) {
  compare<datagen::kBarra, datagen::kBusLine>(same_shape_line, 3);
}

TEST(EngineTransfer, BusLinesGiveTheRecordsOfReadThenWrite) {
  compare<datagen::kBarra, datagen::kBusLine>(bus_line, 1);
}

TEST(EngineTransfer, BranchLinesGiveTheRecordsOfReadThenWrite) {
  compare<datagen::kRamo, datagen::kBranchLine>(branch_line, 2);
}

// The decision on the characters alone, case by case: what is in written form and what is not.
TEST(EngineTransfer, WrittenFormOfAField) {
  struct Case {
    const char* field;
    int decimals;  // -1: an I field
    bool written;
  };
  const Case cases[] = {
      {"  5", -1, true},        {" -5", -1, true},        {"  0", -1, true},
      {" +5", -1, false},       {" 05", -1, false},       {" -0", -1, false},
      {"5  ", -1, false},       {"   ", -1, false},       {"1 2", -1, false},
      {"\t 5", -1, false},      {"999999999", -1, true},  {"1999999999", -1, false},
      {"   1.04000", 5, true},  {"  -0.30000", 5, true},  {"   0.00000", 5, true},
      {"  -0.00000", 5, false}, {"   1.0400", 5, false},  {"  1.040000", 5, false},
      {"  01.04000", 5, false}, {"  +1.04000", 5, false}, {"    104000", 5, false},
      {"   1.04E+0", 5, false}, {"   1,04000", 5, false}, {"   1.04 00", 5, false},
      {"    .04000", 5, false}, {"1.04000   ", 5, false}, {" 1.00", 2, true},
      {"-1.00", 2, true},       {"-.50", 2, true},        {" -.50", 2, false},
      {"-0.50", 2, true},       {".500", 3, true},        {"0.500", 3, true},
      {" .500", 3, false},      {"12.", 0, true},         {" 0.", 0, true},
      {"  .", 0, false},        {"-0.", 0, false},        {"**********", 5, false},
      {"  Infinity", 5, false},
  };
  for (const Case& c : cases) {
    const std::string_view f = c.field;
    const bool written = c.decimals < 0
                             ? record::in_written_form_int(f)
                             : record::in_written_form_real(f, static_cast<unsigned>(c.decimals));
    EXPECT_EQ(c.written, written) << '"' << f << "\" decimals " << c.decimals;
    // What the decision claims, the conversions confirm: read, then written in the same width.
    if (!written) continue;
    std::string again(f.size(), ' ');
    if (c.decimals < 0) {
      std::int32_t v = 0;
      ASSERT_TRUE(record::scan_int(f, v));
      record::format_int(again.data(), static_cast<unsigned>(f.size()), v);
    } else {
      double v = 0.0;
      ASSERT_TRUE(record::scan_real(f, static_cast<unsigned>(c.decimals), v));
      record::format_real(again.data(), static_cast<unsigned>(f.size()),
                          static_cast<unsigned>(c.decimals), v);
    }
    EXPECT_EQ(f, again);
  }
}

// Every field of up to six columns over the characters that matter: the decision on the characters
// agrees exactly with reading the field and writing its value again in the same width.
TEST(EngineTransfer, WrittenFormAgreesWithReadingThenWriting) {
  static constexpr char kAlphabet[] = {' ', '-', '+', '0', '1', '9', '.', 'E', ',', '\t'};
  constexpr unsigned kLetters = sizeof kAlphabet;
  std::size_t written = 0;
  for (unsigned width = 1; width <= 6; ++width) {
    std::size_t count = 1;
    for (unsigned k = 0; k < width; ++k) count *= kLetters;
    std::string field(width, ' ');
    std::string again(width, ' ');
    for (std::size_t code = 0; code < count; ++code) {
      std::size_t c = code;
      for (unsigned k = 0; k < width; ++k, c /= kLetters) field[k] = kAlphabet[c % kLetters];
      std::int32_t i = 0;
      const bool int_again = record::scan_int(field, i) &&
                             (record::format_int(again.data(), width, i), again == field);
      ASSERT_EQ(int_again, record::in_written_form_int(field)) << '"' << field << '"';
      for (unsigned decimals = 0; decimals < width && decimals <= 3; ++decimals) {
        double r = 0.0;
        const bool real_again =
            record::scan_real(field, decimals, r) &&
            (record::format_real(again.data(), width, decimals, r), again == field);
        ASSERT_EQ(real_again, record::in_written_form_real(field, decimals))
            << '"' << field << "\" decimals " << decimals;
        written += real_again;
      }
    }
  }
  EXPECT_GT(written, 1000u);
}

// A line whose third real does not convert: nothing of its record reaches the data file, and the
// run ends as read_record ends it.
TEST(EngineTransferDeathTest, FieldThatDoesNotConvertWritesNothingOfItsRecord) {
  testing::Scratch scratch;
  const std::string good =
      "GER-1    1   1.04000   0.00000   0.71641   0.27046    2 1.00   0.00000   0.00000";
  std::string bad = good;
  bad[33] = 'x';
  testing::write_file(scratch.path() / "rede.din", good + "\n" + bad + "\n");
  const std::string dad = (scratch.path() / "caso.dad").string();
  EXPECT_EXIT(
      {
        record::open_for_writing(OutStream::DataFile, dad);
        record::open_for_reading(InStream::PowerFlow, (scratch.path() / "rede.din").string());
        record::transfer_record<datagen::kBarra>(InStream::PowerFlow, OutStream::DataFile, 1);
        record::transfer_record<datagen::kBarra>(InStream::PowerFlow, OutStream::DataFile, 2);
      },
      ::testing::ExitedWithCode(64),
      diagnostic(
          64, "input conversion error, unit 44, file " + (scratch.path() / "rede.din").string()));
  EXPECT_EQ("barra 1" + good.substr(7) + "\r\n", testing::read_file(dad));
}

}  // namespace
}  // namespace kolven::engine_test
