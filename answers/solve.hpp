// The typed text of one numeric field of a screen, found from the places of the data file where
// its value was written. A value typed once may be written several times, in fields of other
// widths and decimals than the screen's (TCL twice, TIF with three decimals and with one, a
// perturbation with two): the text chosen must read, by the screen field's input rule, to a value
// that each of those fields writes exactly as the data file shows it. Every text is proved so with
// the engine's own conversions before it is given.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answers/statement.hpp"

namespace kolven::answers {

// What is wrong with one place where a value was written.
enum class Problem : std::uint8_t {
  None,
  NotANumber,  // neither a number nor asterisks
  NotWritten,  // a number, but not as the program writes one in that field
  Disagrees,   // no value writes it and the places accepted before it
  Untypable,   // values write it, but none of them can be typed in the screen's field
};

// A typed text for a field and the value it reads to.
struct Answer {
  std::string text;  // without the blanks that place it in the field's columns
  double real = 0.0;
  std::int32_t integer = 0;
};

// A decimal number: digits (no leading zeros, none for zero) times ten to the power `exponent`.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

// The text of `d` that a real field of `width` columns and `decimals` implied decimals reads
// back as `d`, in the most readable form that fits: with its point and at least `decimals`
// decimals where there is room, with an exponent, or with implied decimals; empty when none fits.
std::string real_text(const Decimal& d, unsigned width, unsigned decimals);

// One real field of a screen: `width` and `decimals` of its input item.
class RealField {
 public:
  RealField(unsigned width, unsigned decimals) : width_(width), decimals_(decimals) {}

  // A place where the value was written: its output item and its text.
  Problem add(const Slot& out, std::string_view text);
  // Whether any place was accepted.
  bool known() const { return !accepted_.empty(); }
  // The value the data file shows, where it shows a number.
  std::optional<double> shown() const { return target_; }
  // Whether `v` writes every accepted place exactly.
  bool fits(double v) const;

  // Texts of the field whose values fit, the most readable first (the value as the data file
  // shows it, when it fits the field), until `take` returns true or `budget` texts were tried;
  // false when `take` never accepted one.
  bool candidates(const std::function<bool(const Answer&)>& take, std::size_t budget) const;
  // Texts of the field whose values fit, of few significant digits first, near `x`.
  bool near(double x, const std::function<bool(const Answer&)>& take, std::size_t budget) const;
  // The first candidate.
  std::optional<Answer> first() const;
  // When no candidate exists: the text of the field nearest to the value the data file shows.
  std::optional<Answer> nearest() const;

 private:
  struct Place {
    unsigned width;
    unsigned decimals;
    std::string text;
  };
  bool writes(const Place& p, double v) const;
  bool try_decimal(const Decimal& d, const std::function<bool(const Answer&)>& take,
                   std::size_t& budget) const;

  unsigned width_;
  unsigned decimals_;
  std::vector<Place> accepted_;
  std::optional<double> target_;    // the value the data file shows, where it shows one
  std::optional<Decimal> primary_;  // its digits, from the place with the most decimals
  unsigned primary_decimals_ = 0;
};

// One integer field of a screen: `width` of its input item.
class IntField {
 public:
  explicit IntField(unsigned width) : width_(width) {}

  Problem add(const Slot& out, std::string_view text);
  bool known() const { return !accepted_.empty(); }
  bool fits(std::int32_t v) const;
  // The value nearest to zero among the smallest that fit, in a text that the field holds.
  std::optional<Answer> first() const;
  // When no text fits: the value the data file shows, or the nearest that the field holds.
  std::optional<Answer> nearest() const;

 private:
  struct Place {
    unsigned width;
    std::string text;
  };
  bool writes(const Place& p, std::int32_t v) const;
  std::optional<Answer> typed(std::int64_t v) const;

  unsigned width_;
  std::vector<Place> accepted_;
  std::optional<std::int64_t> target_;
};

// Whether `text` is all asterisks: a value that did not fit its field.
bool asterisks(std::string_view text);

}  // namespace kolven::answers
