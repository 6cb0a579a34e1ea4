#include "answers/solve.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include "record/convert.hpp"

namespace kolven::answers {
namespace {

// ---------------------------------------------------------------------------------------------
// Doubles in their order as whole numbers: the finite doubles from the most negative to the
// largest are the keys from -kMaxKey to kMaxKey, both zeros key 0.

constexpr std::int64_t kMaxKey = 0x7FEFFFFFFFFFFFFF;

std::int64_t key_of(double x) {
  const auto b = std::bit_cast<std::uint64_t>(x);
  const auto m = static_cast<std::int64_t>(b & 0x7FFFFFFFFFFFFFFFu);
  return (b >> 63) != 0 ? -m : m;
}

double at_key(std::int64_t k) {
  if (k < 0)
    return std::bit_cast<double>(static_cast<std::uint64_t>(-k) | (std::uint64_t{1} << 63));
  return std::bit_cast<double>(static_cast<std::uint64_t>(k));
}

// The furthest key from `from` in direction `dir` (+1 or -1) up to which `holds` stays true;
// `holds(from)` is true and `holds` changes at most once in that direction.
template <class P>
std::int64_t edge(std::int64_t from, int dir, const P& holds) {
  const std::int64_t limit = dir > 0 ? kMaxKey : -kMaxKey;
  std::int64_t good = from;
  std::int64_t bad = 0;
  bool found_bad = false;
  for (std::int64_t step = 1; good != limit;) {
    // (the distance to the limit can exceed the range of 64 bits)
    const __int128 room =
        dir > 0 ? static_cast<__int128>(limit) - good : static_cast<__int128>(good) - limit;
    const auto move = static_cast<std::int64_t>(std::min<__int128>(step, room));
    const std::int64_t next = dir > 0 ? good + move : good - move;
    if (!holds(next)) {
      bad = next;
      found_bad = true;
      break;
    }
    good = next;
    if (step < (std::int64_t{1} << 62)) step *= 2;
  }
  if (!found_bad) return good;
  while ((bad > good ? bad - good : good - bad) > 1) {
    const std::int64_t mid = good + (bad - good) / 2;
    if (holds(mid)) {
      good = mid;
    } else {
      bad = mid;
    }
  }
  return good;
}

// A set of doubles: ranges of keys, and the values that are not finite.
struct Set {
  std::vector<std::pair<std::int64_t, std::int64_t>> ranges;  // sorted, apart
  bool nan = false;
  bool plus_inf = false;
  bool minus_inf = false;

  bool empty() const { return ranges.empty() && !nan && !plus_inf && !minus_inf; }

  static Set all() {
    Set s;
    s.ranges.push_back({-kMaxKey, kMaxKey});
    s.nan = s.plus_inf = s.minus_inf = true;
    return s;
  }

  Set operator&(const Set& o) const {
    Set r;
    r.nan = nan && o.nan;
    r.plus_inf = plus_inf && o.plus_inf;
    r.minus_inf = minus_inf && o.minus_inf;
    for (const auto& a : ranges)
      for (const auto& b : o.ranges) {
        const std::int64_t lo = std::max(a.first, b.first);
        const std::int64_t hi = std::min(a.second, b.second);
        if (lo <= hi) r.ranges.push_back({lo, hi});
      }
    std::sort(r.ranges.begin(), r.ranges.end());
    return r;
  }
};

bool is_blank(char c) {
  return c == ' ';
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// The digits of a number in the form the writer gives it ("-12.340", ".5", "7"), as a decimal.
std::optional<Decimal> decimal_of_written(std::string_view text) {
  text = trimmed(text);
  Decimal d;
  if (!text.empty() && text.front() == '-') {
    d.negative = true;
    text.remove_prefix(1);
  }
  bool point = false;
  int after = 0;
  for (const char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      if (!d.digits.empty() || c != '0') d.digits += c;
      if (point) ++after;
    } else {
      return std::nullopt;
    }
  }
  d.exponent = -after;
  while (!d.digits.empty() && d.digits.back() == '0') {
    d.digits.pop_back();
    ++d.exponent;
  }
  if (d.digits.empty()) d = Decimal{};
  return d;
}

// Without leading zeros, and without trailing ones (moved into the exponent).
Decimal normalized(Decimal d) {
  std::size_t lead = 0;
  while (lead < d.digits.size() && d.digits[lead] == '0') ++lead;
  d.digits.erase(0, lead);
  while (!d.digits.empty() && d.digits.back() == '0') {
    d.digits.pop_back();
    ++d.exponent;
  }
  if (d.digits.empty()) d = Decimal{};
  return d;
}

// `x` rounded to `k` significant digits, as a decimal of exactly `k` digits (zeros included).
Decimal digits_of(double x, int k) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", k - 1, x);
  Decimal d;
  const char* p = buf;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  int fraction_digits = 0;
  bool point = false;
  for (; *p != '\0' && *p != 'e'; ++p) {
    if (*p == '.') {
      point = true;
    } else {
      d.digits += *p;
      if (point) ++fraction_digits;
    }
  }
  d.exponent = (*p == 'e' ? std::atoi(p + 1) : 0) - fraction_digits;
  return d;
}

Decimal decimal_of(double x, int k) {
  return normalized(digits_of(x, k));
}

// The decimal one unit of its last digit above (`up`) or below `d` in magnitude.
Decimal step_last(Decimal d, bool up) {
  std::string& s = d.digits;
  if (s.empty()) return d;
  std::size_t i = s.size();
  if (up) {
    while (i > 0 && s[i - 1] == '9') s[--i] = '0';
    if (i == 0) {
      s.insert(s.begin(), '1');
    } else {
      ++s[i - 1];
    }
  } else {
    while (i > 0 && s[i - 1] == '0') s[--i] = '9';
    if (i > 0) --s[i - 1];
  }
  return normalized(d);
}

// The forms of a number that a real field reads, the most readable first.
// With at least `pad` decimals, and a 0 in front of the point when `zero`.
std::string fixed_text(const Decimal& d, unsigned pad, bool zero) {
  std::string integer;
  std::string fraction;
  const int n = static_cast<int>(d.digits.size());
  if (d.exponent >= 0) {
    integer = d.digits + std::string(static_cast<std::size_t>(d.exponent), '0');
  } else if (n > -d.exponent) {
    integer = d.digits.substr(0, static_cast<std::size_t>(n + d.exponent));
    fraction = d.digits.substr(static_cast<std::size_t>(n + d.exponent));
  } else {
    fraction = std::string(static_cast<std::size_t>(-d.exponent - n), '0') + d.digits;
  }
  if (fraction.size() < pad) fraction.append(pad - fraction.size(), '0');
  if (integer.empty() && zero) integer = "0";
  std::string t = d.negative ? "-" : "";
  t += integer;
  t += '.';
  t += fraction;
  return t;
}

std::string exponent_text(const Decimal& d, bool letter, bool point, unsigned decimals) {
  std::string t = d.negative ? "-" : "";
  int e = 0;
  if (point) {
    t += d.digits.front();
    t += '.';
    t += d.digits.substr(1);
    e = d.exponent + static_cast<int>(d.digits.size()) - 1;
  } else {
    // Without a point the last `decimals` digits are decimals, also in front of an exponent.
    t += d.digits;
    e = d.exponent + static_cast<int>(decimals);
  }
  if (letter) {
    t += 'E';
    t += std::to_string(e);
  } else {
    t += e < 0 ? '-' : '+';
    t += std::to_string(e < 0 ? -e : e);
  }
  return t;
}

std::string implied_text(const Decimal& d, unsigned decimals) {
  // Whole units of ten to the minus `decimals`.
  const int shift = d.exponent + static_cast<int>(decimals);
  if (shift < 0) return {};
  std::string t = d.negative ? "-" : "";
  t += d.digits.empty() ? "0" : d.digits + std::string(static_cast<std::size_t>(shift), '0');
  return t;
}

}  // namespace

std::string real_text(const Decimal& d, unsigned width, unsigned decimals) {
  if (d.digits.empty()) {
    std::string zero = "0." + std::string(decimals, '0');
    if (zero.size() <= width) return zero;
    return width >= 2 ? "0." : width == 1 ? "0" : "";
  }
  // With its point and the field's decimals, or as many of them as there is room for.
  for (unsigned pad = decimals + 1; pad-- > 0;) {
    std::string t = fixed_text(d, pad, true);
    if (t.size() <= width) return t;
  }
  // Then the shorter forms: no 0 in front of the point, an exponent, implied decimals.
  std::string t = fixed_text(d, 0, false);
  if (t.size() <= width) return t;
  for (const bool letter : {true, false}) {
    t = exponent_text(d, letter, true, decimals);
    if (t.size() <= width) return t;
  }
  t = implied_text(d, decimals);
  if (!t.empty() && t.size() <= width) return t;
  for (const bool letter : {true, false}) {
    t = exponent_text(d, letter, false, decimals);
    if (t.size() <= width) return t;
  }
  return {};
}

bool asterisks(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c != '*') return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Real fields.

namespace {

// The set of doubles that write `text` in a field of `width` columns and `decimals` decimals.
template <class W>
Set set_of(std::string_view text, const W& writes) {
  Set s;
  s.nan = writes(std::numeric_limits<double>::quiet_NaN());
  s.plus_inf = writes(std::numeric_limits<double>::infinity());
  s.minus_inf = writes(-std::numeric_limits<double>::infinity());
  const auto holds = [&](std::int64_t k) { return writes(at_key(k)); };
  if (asterisks(text)) {
    // Two rays: from the smallest positive value that overflows, and below the largest negative.
    if (holds(kMaxKey)) {
      std::int64_t lo = 0;
      std::int64_t hi = kMaxKey;
      while (lo < hi) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (holds(mid)) {
          hi = mid;
        } else {
          lo = mid + 1;
        }
      }
      s.ranges.push_back({lo, kMaxKey});
    }
    if (holds(-kMaxKey)) {
      std::int64_t lo = 0;
      std::int64_t hi = kMaxKey;
      while (lo < hi) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (holds(-mid)) {
          hi = mid;
        } else {
          lo = mid + 1;
        }
      }
      s.ranges.insert(s.ranges.begin(), {-kMaxKey, -lo});
    }
    return s;
  }
  double v = 0.0;
  const std::string_view t = trimmed(text);
  if (t.empty() || !std::isfinite(v = std::strtod(std::string(t).c_str(), nullptr)) || !writes(v))
    return s;
  const std::int64_t k = key_of(v);
  s.ranges.push_back({edge(k, -1, holds), edge(k, +1, holds)});
  return s;
}

}  // namespace

bool RealField::writes(const Place& p, double v) const {
  char buf[256];
  if (p.width > sizeof buf) return false;
  record::format_real(buf, p.width, p.decimals, v);
  return p.text.size() == p.width && std::memcmp(buf, p.text.data(), p.width) == 0;
}

bool RealField::fits(double v) const {
  for (const Place& p : accepted_)
    if (!writes(p, v)) return false;
  return true;
}

Problem RealField::add(const Slot& out, std::string_view text) {
  Place p{out.width, out.decimals, std::string(text)};
  const auto writes_p = [&](double v) { return writes(p, v); };
  std::optional<double> value;
  std::optional<Decimal> digits;
  if (!asterisks(text)) {
    double v = 0.0;
    if (!record::scan_real(text, out.decimals, v)) return Problem::NotANumber;
    if (!writes_p(v)) {
      if (!target_ || out.decimals > primary_decimals_) target_ = v;
      return Problem::NotWritten;
    }
    value = v;
    if (std::isfinite(v)) digits = decimal_of_written(text);
  }
  if (!accepted_.empty()) {
    // A value already known that writes this place too, or this place's value that writes the
    // others, shows that they agree; else the sets of values decide.
    bool agree = false;
    if (value && fits(*value)) agree = true;
    if (!agree) {
      if (const std::optional<Answer> a = first(); a && writes_p(a->real)) agree = true;
    }
    if (!agree) {
      Set s = Set::all();
      for (const Place& q : accepted_)
        s = s & set_of(q.text, [&](double v) { return writes(q, v); });
      agree = !(s & set_of(p.text, writes_p)).empty();
    }
    if (!agree) return Problem::Disagrees;
  }
  accepted_.push_back(std::move(p));
  if (digits && (!primary_ || out.decimals > primary_decimals_)) {
    target_ = *value;
    primary_ = digits;
    primary_decimals_ = out.decimals;
  }
  return Problem::None;
}

bool RealField::try_decimal(const Decimal& d, const std::function<bool(const Answer&)>& take,
                            std::size_t& budget) const {
  if (budget == 0) return false;
  --budget;
  const std::string text = real_text(d, width_, decimals_);
  if (text.empty()) return false;
  double v = 0.0;
  if (!record::scan_real(text, decimals_, v) || !fits(v)) return false;
  return take(Answer{text, v, 0});
}

bool RealField::candidates(const std::function<bool(const Answer&)>& take,
                           std::size_t budget) const {
  if (accepted_.empty()) return false;
  // The value as the data file shows it.
  if (primary_ && try_decimal(*primary_, take, budget)) return true;

  Set s = Set::all();
  for (const Place& p : accepted_) s = s & set_of(p.text, [&](double v) { return writes(p, v); });
  const auto word = [&](const char* w, double v) {
    if (budget == 0) return false;
    --budget;
    return fits(v) && take(Answer{w, v, 0});
  };
  if (s.nan && word("NaN", std::numeric_limits<double>::quiet_NaN())) return true;
  if (s.plus_inf && word("Inf", std::numeric_limits<double>::infinity())) return true;
  if (s.minus_inf && word("-Inf", -std::numeric_limits<double>::infinity())) return true;

  // The ranges, the one that holds the value shown (or the nearest to it) first.
  const double target = target_.value_or(0.0);
  std::vector<std::pair<std::int64_t, std::int64_t>> ranges = s.ranges;
  const auto distance = [&](const std::pair<std::int64_t, std::int64_t>& r) {
    const std::int64_t k = key_of(target);
    if (k < r.first) return static_cast<double>(r.first) - static_cast<double>(k);
    if (k > r.second) return static_cast<double>(k) - static_cast<double>(r.second);
    return 0.0;
  };
  // Without a value shown (asterisks only), a positive value is the likelier one.
  std::stable_sort(ranges.begin(), ranges.end(), [&](const auto& a, const auto& b) {
    if (!target_ && (a.second < 0) != (b.second < 0)) return b.second < 0;
    return distance(a) < distance(b);
  });

  for (const auto& [klo, khi] : ranges) {
    const double lo = at_key(klo);
    const double hi = at_key(khi);
    const double center = std::clamp(target, lo, hi);
    // Fewest significant digits first, near the value shown and at both ends.
    for (int k = 1; k <= 17; ++k) {
      for (const double anchor : {center, lo, hi}) {
        const Decimal d = digits_of(anchor, k);
        if (try_decimal(normalized(d), take, budget)) return true;
        if (try_decimal(step_last(d, true), take, budget)) return true;
        if (try_decimal(step_last(d, false), take, budget)) return true;
      }
      if (budget == 0) return false;
    }
    // Then, across a range that spans orders of magnitude (the values that overflow a field, or
    // those that round to zero), numbers of few digits at every doubling: up from its end
    // nearest to zero, or down from its far end when it holds zero.
    const double near_zero = lo >= 0.0 ? lo : hi <= 0.0 ? hi : 0.0;
    const double far = lo >= 0.0 ? hi : hi <= 0.0 ? lo : (-lo > hi ? lo : hi);
    if (std::isfinite(far) && std::fabs(far) > 2.0 * std::fabs(near_zero)) {
      const double sign = far < 0.0 ? -1.0 : 1.0;
      double x = near_zero != 0.0 ? std::fabs(near_zero) : std::fabs(far);
      for (int step = 0; step < 64 && budget > 0; ++step) {
        for (int k = 1; k <= 3; ++k)
          if (try_decimal(decimal_of(sign * x, k), take, budget)) return true;
        x = near_zero != 0.0 ? x * 2.0 : x / 2.0;
        if (x > std::fabs(far)) break;
      }
    }
    // Then every number of few decimals in the range, nearest to the value shown first.
    for (int q = 0; q <= 12; ++q) {
      const long double scale = std::pow(10.0L, q);
      const long double a = std::ceil(static_cast<long double>(lo) * scale);
      const long double b = std::floor(static_cast<long double>(hi) * scale);
      if (!(a <= b) || std::fabs(a) > 1e17L || std::fabs(b) > 1e17L) continue;
      const auto first = static_cast<std::int64_t>(a);
      const auto last = static_cast<std::int64_t>(b);
      const auto mid =
          std::clamp(static_cast<std::int64_t>(std::llround(center * scale)), first, last);
      // Outwards from the middle.
      for (std::int64_t off = 0; budget > 0; ++off) {
        bool any = false;
        for (int side = 0; side < 2; ++side) {
          if (off == 0 && side == 1) continue;
          const std::int64_t m = side == 0 ? mid + off : mid - off;
          if (m < first || m > last) continue;
          any = true;
          Decimal d;
          d.negative = m < 0;
          d.digits = std::to_string(m < 0 ? -m : m);
          d.exponent = -q;
          if (d.digits == "0") d = Decimal{};
          while (!d.digits.empty() && d.digits.back() == '0') {
            d.digits.pop_back();
            ++d.exponent;
          }
          if (try_decimal(d, take, budget)) return true;
        }
        if (!any) break;
      }
      if (budget == 0) return false;
    }
  }
  return false;
}

bool RealField::near(double x, const std::function<bool(const Answer&)>& take,
                     std::size_t budget) const {
  if (!std::isfinite(x)) return false;
  for (int k = 1; k <= 17 && budget > 0; ++k) {
    const Decimal d = digits_of(x, k);
    if (try_decimal(normalized(d), take, budget)) return true;
    if (try_decimal(step_last(d, true), take, budget)) return true;
    if (try_decimal(step_last(d, false), take, budget)) return true;
  }
  return false;
}

std::optional<Answer> RealField::first() const {
  std::optional<Answer> found;
  candidates(
      [&](const Answer& a) {
        found = a;
        return true;
      },
      4000);
  return found;
}

std::optional<Answer> RealField::nearest() const {
  if (!target_ || !std::isfinite(*target_)) return std::nullopt;
  for (int k = 17; k >= 1; --k) {
    const std::string text = real_text(decimal_of(*target_, k), width_, decimals_);
    double v = 0.0;
    if (!text.empty() && record::scan_real(text, decimals_, v)) return Answer{text, v, 0};
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Integer fields.

bool IntField::writes(const Place& p, std::int32_t v) const {
  char buf[256];
  if (p.width > sizeof buf) return false;
  record::format_int(buf, p.width, v);
  return p.text.size() == p.width && std::memcmp(buf, p.text.data(), p.width) == 0;
}

bool IntField::fits(std::int32_t v) const {
  for (const Place& p : accepted_)
    if (!writes(p, v)) return false;
  return true;
}

std::optional<Answer> IntField::typed(std::int64_t v) const {
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  std::string text = std::to_string(v);
  std::int32_t back = 0;
  if (text.size() > width_ || !record::scan_int(text, back) || back != v) return std::nullopt;
  return Answer{std::move(text), 0.0, back};
}

Problem IntField::add(const Slot& out, std::string_view text) {
  Place p{out.width, std::string(text)};
  if (!asterisks(text)) {
    std::int32_t v = 0;
    if (!record::scan_int(text, v)) return Problem::NotANumber;
    if (!writes(p, v)) {
      if (!target_) target_ = v;
      return Problem::NotWritten;
    }
    if (!accepted_.empty() && !fits(v)) return Problem::Disagrees;
    if (!target_) target_ = v;
  } else if (!accepted_.empty()) {
    const std::optional<Answer> a = first();
    if (!a || !writes(p, a->integer)) {
      accepted_.push_back(p);
      const bool any = first().has_value();
      accepted_.pop_back();
      if (!any) return Problem::Disagrees;
    }
  }
  accepted_.push_back(std::move(p));
  return Problem::None;
}

std::optional<Answer> IntField::first() const {
  if (accepted_.empty()) return std::nullopt;
  if (target_ && fits(static_cast<std::int32_t>(*target_)))
    if (std::optional<Answer> a = typed(*target_)) return a;
  // Asterisks: the values just beyond what a field holds: 10^w, or -10^(w-1).
  std::vector<std::int64_t> tries;
  for (const Place& p : accepted_) {
    std::int64_t ten = 1;
    for (unsigned k = 0; k < p.width && ten <= (std::int64_t{1} << 32); ++k) ten *= 10;
    tries.push_back(ten);
    tries.push_back(-ten / 10);
  }
  std::sort(tries.begin(), tries.end(), [](std::int64_t a, std::int64_t b) {
    const std::int64_t ma = a < 0 ? -a : a;
    const std::int64_t mb = b < 0 ? -b : b;
    // The bound of the widest field first, which overflows the narrower ones too; then the
    // positive one.
    return ma != mb ? ma > mb : a > b;
  });
  for (const std::int64_t v : tries) {
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
      continue;
    if (!fits(static_cast<std::int32_t>(v))) continue;
    if (std::optional<Answer> a = typed(v)) return a;
  }
  // Otherwise the largest values the field holds.
  std::int64_t widest = 1;
  for (unsigned k = 0; k < width_ && widest < (std::int64_t{1} << 32); ++k) widest *= 10;
  for (const std::int64_t v : {widest - 1, -(widest / 10 - 1)}) {
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
      continue;
    if (fits(static_cast<std::int32_t>(v)))
      if (std::optional<Answer> a = typed(v)) return a;
  }
  return std::nullopt;
}

std::optional<Answer> IntField::nearest() const {
  if (!target_) return std::nullopt;
  if (std::optional<Answer> a = typed(*target_)) return a;
  // Too wide for the field: the nearest value it holds.
  std::int64_t widest = 1;
  for (unsigned k = 0; k < width_ && widest < (std::int64_t{1} << 32); ++k) widest *= 10;
  const std::int64_t v = *target_ > 0 ? widest - 1 : -(widest / 10 - 1);
  return typed(v);
}

}  // namespace kolven::answers
