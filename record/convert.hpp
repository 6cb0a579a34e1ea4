// Conversions of single fields: a value into the characters of an output field, and the
// characters of an input field into a value. They are exact: reals are rounded from their exact
// binary value, and read by one correctly rounded conversion.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kolven::record {

// Output fields. Each writes exactly `width` characters at `out`.

// Iw: right-justified decimal, a minus sign when negative; w asterisks when it does not fit.
void format_int(char* out, unsigned width, std::int32_t value);

// Fw.d: rounded half to even from the exact binary value, no sign on a rounded zero, a 0 in front
// of the point when the integer part is zero and a column is left; w asterisks when it does not
// fit. Infinities and not-a-number: "Infinity" / "Inf", "-Infinity" / "-Inf", "NaN".
void format_real(char* out, unsigned width, unsigned decimals, double value);

// Aw: w at least the text's length: blanks on the left; w shorter: the first w characters.
void format_text(char* out, unsigned width, std::string_view value);

// Input fields. `field` holds the field's columns that lie inside the record (a field that runs
// past the end of the record is shorter than its width: the missing columns are blanks). A comma
// has already ended an I or F field. False means an input conversion error.

// Iw: blanks dropped; an optional sign and digits; no digits gives 0.
bool scan_int(std::string_view field, std::int32_t& value);

// Fw.d: leading blanks and bytes 9 to 13 skipped, other blanks dropped; sign, digits with at most
// one point, an optional exponent (E, D or Q with an optionally signed integer, or a sign and an
// integer); Inf, Infinity and NaN in any case. Without a point the last d digits are decimals.
bool scan_real(std::string_view field, unsigned decimals, double& value);

// Aw into a text of n characters: w < n, the w characters and blanks; w >= n, the last n.
void scan_text(std::string_view field, unsigned width, std::span<char> target);

// Fields in their written form. A field is in its written form when its characters are exactly
// what the output rule writes, in a field of the same width and form, for the value the input
// rule reads from them; such a field can be passed on unchanged instead of read and written
// again. The decision looks at the characters alone:
//
// - Iw: blanks, an optional minus sign, then digits to the last column, without a leading zero
//   (0 alone is written as the single digit 0, and never with a sign), at most 9 digits. Reading
//   gives exactly that integer (9 digits always fit 32 bits), and writing it gives the same
//   digits, right-justified, with the minus sign in front: the same w characters. A plus sign, a
//   leading zero, "-0", a blank after or inside the digits, a tab, a comma or anything else, and
//   a field that runs past the end of its record, are not in written form.
// - Fw.d: blanks, an optional minus sign, the digits of the integer part without a leading zero,
//   the point in column w - d, then d digits to the last column. The integer part is "0" when a
//   column is left in front of it, and empty only when the sign, the point and the decimals fill
//   the field (the writer puts a 0 in front of the point wherever a column is left for it). A
//   minus sign in front of digits that are all zero is a negative zero, which the writer never
//   writes. Such a field holds a decimal number x with exactly d decimals and at most 15
//   significant digits (w is at most 16, one column being the point). Reading gives the double
//   nearest to x, which lies within |x| * 2^-53 < 10^(15-d) * 1.2e-16 < 0.5 * 10^-d of x, so
//   rounding it to d decimals gives x again, half to even never coming into play; writing x with d
//   decimals gives the same digits, sign and point, in the same columns. An exponent, a field
//   without a point or with another number of decimals, wider than 16 columns, or holding blanks,
//   tabs or commas among its characters, is not in written form.
//
// Both tests look at the 16 columns that end with the field's last column at once: each byte is
// classed (digit, zero, blank, point, minus sign), the classes gathered into one bit per column
// (bit 15 for the field's last column), and the rules above become comparisons of those bits.
namespace written_form {

// The classes of 16 bytes, one bit a byte: digits, zeros and blanks.
struct Classes {
  unsigned digit = 0;
  unsigned zero = 0;
  unsigned blank = 0;
};

// The classes of the 16 bytes from `p`.
inline Classes classes_of(const char* p) {
  Classes c;
#if defined(__SSE2__)
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i t = _mm_sub_epi8(x, _mm_set1_epi8('0'));
  const auto bits = [](__m128i m) { return static_cast<unsigned>(_mm_movemask_epi8(m)); };
  c.digit = bits(_mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(9)), t));
  c.zero = bits(_mm_cmpeq_epi8(t, _mm_setzero_si128()));
  c.blank = bits(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')));
#else
  for (unsigned i = 0; i < 16; ++i) {
    const char b = p[i];
    c.digit |= static_cast<unsigned>(b >= '0' && b <= '9') << i;
    c.zero |= static_cast<unsigned>(b == '0') << i;
    c.blank |= static_cast<unsigned>(b == ' ') << i;
  }
#endif
  return c;
}

// In the tests below, the 16 columns end with the field's last column (bit 15), which `last`
// points at; the few columns that must hold a point or a minus sign are looked at one by one.

// The byte of the field's column bit `bit`.
inline char at(const char* last, unsigned bit) {
  return last[std::countr_zero(bit) - 15];
}

// Columns `rest` of the field, in front of a block of digits whose first column is bit `first`,
// hold blanks, and at most a minus sign right before the block. Sets `negative` when they do.
inline bool blanks_and_sign(const Classes& c, const char* last, unsigned rest, unsigned first,
                            bool& negative) {
  const unsigned other = rest & ~c.blank;
  negative = other != 0;
  return other == 0 || (other == first >> 1 && at(last, other) == '-');
}

// The columns of a field of `width` (at most 16).
constexpr unsigned field_bits(unsigned width) {
  return 0xFFFFu & ~((1u << (16 - width)) - 1);
}

// Iw, the field of `field` columns (field_bits).
inline bool int_in(const Classes& c, const char* last, unsigned field) {
  const unsigned digits = c.digit & field;
  const unsigned first = digits & (0u - digits);
  if (digits == 0 || digits + first != 1u << 16) return false;  // digits to the last column
  if (std::countr_zero(first) < 7) return false;                // more than 9 digits
  const bool zero = (c.zero & first) != 0;
  if (digits != first && zero) return false;  // a leading zero
  bool negative = false;
  if (!blanks_and_sign(c, last, field & ~digits, first, negative)) return false;
  return !negative || digits != first || !zero;  // never "-0"
}

// Fw.d, the field of `field` columns (field_bits), its point at column bit `point`.
inline bool real_in(const Classes& c, const char* last, unsigned field, unsigned point) {
  const unsigned fraction = 0xFFFFu & ~((point << 1) - 1);
  if (at(last, point) != '.' || (c.digit & fraction) != fraction) return false;
  const unsigned integer = field & (point - 1);
  const unsigned digits = c.digit & integer;
  const unsigned first = digits != 0 ? digits & (0u - digits) : point;
  if (digits + first != point) return false;  // the digits stand right before the point
  if (digits != first && (c.zero & first) != 0) return false;  // a leading zero
  const unsigned rest = integer & ~digits;
  bool negative = false;
  if (!blanks_and_sign(c, last, rest, first, negative)) return false;
  if (digits == 0 && (rest & c.blank) != 0) return false;  // a 0 belongs in the column left
  // A minus sign in front of digits that are all zero is a negative zero.
  return !negative || ((digits | fraction) & ~c.zero) != 0;
}

// The same for a field anywhere: it is copied, right-aligned, into 16 bytes of its own.
inline bool padded(std::string_view field, bool integer, unsigned decimals) {
  const auto width = static_cast<unsigned>(field.size());
  if (width == 0 || width > 16 || (!integer && width < decimals + 1)) return false;
  char columns[16];
  std::memset(columns, 'x', sizeof columns);
  std::memcpy(columns + 16 - width, field.data(), width);
  const Classes c = classes_of(columns);
  return integer ? int_in(c, columns + 15, field_bits(width))
                 : real_in(c, columns + 15, field_bits(width), 1u << (15 - decimals));
}

}  // namespace written_form

inline bool in_written_form_int(std::string_view field) {
  return written_form::padded(field, true, 0);
}

inline bool in_written_form_real(std::string_view field, unsigned decimals) {
  return written_form::padded(field, false, decimals);
}

}  // namespace kolven::record
