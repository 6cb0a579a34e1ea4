/*
 * Builds a random kolven session and its power-flow file from a seed. One Maker holds the only
 * random engine, so the whole case depends on the seed alone. columns_of walks a record layout to
 * find each field's first column, width and kind. Maker turns values into field texts in many
 * written forms and places them at those columns. generate types the screens in order (names,
 * title, sizes, disturbance flags, time data, disturbance details, generator blocks), may cut the
 * session short or put a letter in a field, then writes NB bus lines and NL branch lines.
 * console_input joins typed lines for the console.
 */
#include "tests/answers/sessions.hpp"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string_view>

#include "datagen/disturbance_details.hpp"
#include "datagen/disturbance_type.hpp"
#include "datagen/excitation.hpp"
#include "datagen/generator.hpp"
#include "datagen/network.hpp"
#include "datagen/stabiliser.hpp"
#include "datagen/time_data.hpp"
#include "datagen/title_size.hpp"
#include "record/layout.hpp"

namespace kolven::answers_test {
namespace {

namespace dg = kolven::datagen;

// Where the fields of a line stand: its layout walked with a target for each field item.
struct Column {
  // Column of the field's first character, counted from 1.
  unsigned first;
  unsigned width;
  unsigned decimals;
  bool integer;
};

// The visitor W appends a Column for each field item and moves `at` past it. Literals and skips
// move `at` forward, column() sets it outright, and slash, dollar and revert leave it alone.
// more() reports whether fewer than `fields` columns are held yet.
std::vector<Column> columns_of(const record::LineDescription& line, std::size_t fields) {
  struct W {
    std::size_t wanted;
    std::vector<Column> out;
    // Starts at 1, so a 5-wide field after a 2-character literal begins at column 3, and the next
    // field at column 8.
    unsigned at = 1;
    bool more() const { return out.size() < wanted; }
    void field(const record::Item& it) {
      out.push_back({at, it.width, it.decimals, it.op == record::Op::Int});
      at += it.width;
    }
    void literal(std::string_view t) { at += static_cast<unsigned>(t.size()); }
    void skip(unsigned n) { at += n; }
    void column(unsigned c) { at = c; }
    void slash() {}
    void dollar() {}
    void revert() {}
  } w{fields, {}};
  record::walk(line.layout, w);
  return w.out;
}

class Maker {
 public:
  explicit Maker(std::uint64_t seed) : rng_(seed) {}

  // Both bounds are included.
  int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  template <class T>
  const T& pick(const std::vector<T>& v) {
    return v[static_cast<std::size_t>(uniform(0, static_cast<int>(v.size()) - 1))];
  }

  std::string integer(unsigned width) {
    std::string t;
    // Out of 20 draws: 8 give a small value from 0 to 3, 3 give three-digit values, 2 give
    // six-digit values, 1 gives an empty field, 1 gives a leading plus, 1 gives a blank inside,
    // and 6 give values from -9 to 20.
    const int c = uniform(0, 19);
    if (c < 8) {
      t = std::to_string(uniform(0, 3));
    } else if (c < 11) {
      t = std::to_string(uniform(-99, 999));
    } else if (c < 13) {
      t = std::to_string(uniform(-99999, 999999));
    } else if (c < 14) {
      t = "";
    } else if (c < 15) {
      t = "+" + std::to_string(uniform(0, 9));
    } else if (c < 16) {
      t = std::to_string(uniform(1, 9)) + " " + std::to_string(uniform(0, 9));  // blanks inside
    } else {
      t = std::to_string(uniform(-9, 20));
    }
    return fit(t, width);
  }

  std::string decimal(unsigned width, unsigned decimals) {
    std::string t;
    char buf[64];
    // Out of 40 draws, 18 use a point with 0 to 6 decimals. The others give implied decimals,
    // exponent letters, a sign-only exponent, words, a blank inside, a leading tab, a comma, an
    // empty field, the record's own decimals, or a trailing 5.
    const int c = uniform(0, 39);
    // The magnitude is drawn from a list of scales spanning seven orders.
    const double magnitude = pick(std::vector<double>{0.01, 1.0, 10.0, 100.0, 1000.0, 100000.0});
    const double v = real(-magnitude, magnitude);
    if (c < 18) {
      std::snprintf(buf, sizeof buf, "%.*f", uniform(0, 6), v);
      t = buf;
    } else if (c < 22) {
      t = std::to_string(uniform(-999, 99999));  // decimals implied by the field
    } else if (c < 25) {
      std::snprintf(buf, sizeof buf, "%.*f%c%d", uniform(0, 2), v / magnitude,
                    pick(std::vector<char>{'E', 'e', 'D', 'd', 'Q', 'q'}), uniform(-4, 9));
      t = buf;
    } else if (c < 26) {
      // Writes forms such as "12-3", where the exponent's sign follows the digits with no letter.
      std::snprintf(buf, sizeof buf, "%d%c%d", uniform(1, 99), chance(0.5) ? '+' : '-',
                    uniform(0, 6));
      t = buf;
    } else if (c < 28) {
      t = pick(std::vector<std::string>{"NaN", "Inf", "-Inf", "inf", "nan", "Infinity", "-infinity",
                                        "+Inf"});
    } else if (c < 29) {
      t = std::to_string(uniform(1, 9)) + " " + std::to_string(uniform(0, 99));
    } else if (c < 30) {
      t = "\t" + std::to_string(uniform(0, 9)) + "." + std::to_string(uniform(0, 9));
    } else if (c < 31) {
      t = std::to_string(uniform(0, 9)) + "," + std::to_string(uniform(0, 9));  // ends the field
    } else if (c < 33) {
      t = "";
    } else if (c < 35) {
      // Writes exactly as many decimals as the record states.
      std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(decimals), v);
      t = buf;
    } else {
      // A value at a half of the record's last decimal, where rounding decides.
      std::snprintf(buf, sizeof buf, "%.*f5", uniform(0, 4), v);
      t = buf;
    }
    return fit(t, width);
  }

  // A field's text placed in its columns: at the right, at the left, or anywhere between.
  std::string fit(std::string t, unsigned width) {
    // Text longer than the field keeps only its first `width` characters.
    if (t.size() > width) t.resize(width);
    const unsigned pad = width - static_cast<unsigned>(t.size());
    const int where = uniform(0, 9);
    // Out of 10 draws, 7 right-align, 2 left-align, and 1 puts the text anywhere between. For
    // example, "1.5" in width 7 has a pad of 4, and right-aligned it becomes "    1.5".
    const unsigned left = where < 7 ? pad : where < 9 ? 0 : static_cast<unsigned>(uniform(0, pad));
    return std::string(left, ' ') + t + std::string(pad - left, ' ');
  }

  // A line whose fields hold `texts` in the columns of `line`.
  std::string line(const record::LineDescription& line, const std::vector<std::string>& texts) {
    const std::vector<Column> cols = columns_of(line, texts.size());
    std::string s;
    for (std::size_t i = 0; i < texts.size() && i < cols.size(); ++i) {
      // Blanks are added up to the field's column. The resize that follows cuts any earlier text
      // that ran past that column, so a later field overwrites it.
      if (s.size() < cols[i].first - 1) s.resize(cols[i].first - 1, ' ');
      s.resize(cols[i].first - 1);
      s += texts[i];
    }
    // In 8 of 10 lines the trailing blanks are dropped.
    if (chance(0.8))
      while (!s.empty() && s.back() == ' ') s.pop_back();
    // Text is sometimes written after the last field.
    if (chance(0.05)) s += "  texto depois dos campos";
    return s;
  }

  // A line of random values in the fields of `line`.
  std::string random_line(const record::LineDescription& line, std::size_t fields) {
    const std::vector<Column> cols = columns_of(line, fields);
    std::vector<std::string> texts;
    for (const Column& c : cols)
      texts.push_back(c.integer ? integer(c.width) : decimal(c.width, c.decimals));
    return this->line(line, texts);
  }

  std::string title() {
    const int c = uniform(0, 9);
    // Tries titles of several kinds: a lone byte 26, a trailing CR, an empty title, an overlong
    // title, random bytes, or a plain name.
    if (c == 0) return "\x1a ";  // the byte 26 alone, kept a line by a blank
    if (c == 1) return "TITULO QUE TERMINA EM CR\r";
    if (c == 2) return "";
    if (c == 3) {
      // From 75 to 100 'x' characters, with a CR at index 79, or on the last character when the
      // title is shorter than 80.
      std::string t(static_cast<std::size_t>(uniform(75, 100)), 'x');
      t[79 < t.size() ? 79 : t.size() - 1] = '\r';
      return t;
    }
    if (c < 6) {
      std::string t;
      const int n = uniform(0, 100);
      for (int i = 0; i < n; ++i) {
        char b = static_cast<char>(uniform(0, 255));
        // A newline is replaced by a blank so the title stays one typed line.
        if (b == '\n') b = ' ';
        t += b;
      }
      // A lone byte 26 gets a trailing blank, as in the first case.
      if (t == "\x1a") t += ' ';
      return t;
    }
    return "CASO " + std::to_string(uniform(0, 999999)) + (chance(0.3) ? "   " : "");
  }

  std::mt19937_64 rng_;
};

std::string int_field(Maker& m, int v, unsigned width) {
  return m.fit(std::to_string(v), width);
}

}  // namespace

std::string console_input(const std::vector<std::string>& typed) {
  std::string s;
  for (const std::string& l : typed) {
    s += l;
    // A line ending in CR gets a second CR before the LF, so "a\r" becomes "a\r\r\n".
    if (!l.empty() && l.back() == '\r') s += '\r';
    s += '\n';
  }
  return s;
}

GeneratedCase generate(std::uint64_t seed) {
  Maker m(seed);
  GeneratedCase g;
  std::vector<std::string>& L = g.typed;
  // The first four typed lines are two empty lines and then the names caso and saida.
  L = {"", "", "caso", "saida"};
  L.push_back(m.title());

  // System size: small counts, at times none or negative, at times more buses than NB's field
  // in "dimsist" holds.
  int nb = m.pick(std::vector<int>{0, -1, 1, 2, 3, 5, 9, 12});
  // In 4 of 100 cases NB is replaced by a large or very negative count.
  if (m.chance(0.04)) nb = m.pick(std::vector<int>{1000, 1003, -100, -250});
  const int ng = m.pick(std::vector<int>{0, -2, 1, 1, 2, 2, 3, 4, 8, 10, 12});
  const int nl = m.pick(std::vector<int>{0, -1, 1, 2, 4, 7});
  L.push_back(
      m.line(dg::kSizeLine, {int_field(m, nb, 5), int_field(m, ng, 5), int_field(m, nl, 5)}));

  // Disturbance type: at times no option marked, or a perturbation of more than 10 generators:
  // the screen comes again.
  const std::vector<Column> flags = columns_of(dg::kFlagsLine, 7);
  int code = -1;
  // Each pass types one flags line. Only a marked option whose code is allowed ends the loop.
  while (code < 0) {
    std::vector<std::string> texts(7, " ");
    const int option = m.uniform(0, 7);
    if (option > 0) texts[option - 1] = std::to_string(m.uniform(1, 9));
    // A second "1" is placed at or to the right of the chosen option.
    if (option > 0 && m.chance(0.2)) texts[m.uniform(option - 1, 6)] = "1";  // the leftmost wins
    L.push_back(m.line(dg::kFlagsLine, texts));
    if (option == 0) continue;
    const int c = dg::code_of_option(option);
    // Codes 6 and 7 are refused when NG exceeds dg::kMaxPerturbed, and the screen is typed again.
    if ((c == 6 || c == 7) && ng > dg::kMaxPerturbed) continue;
    code = c;
  }

  // Time data: at times a DT of zero or less or an infinite TIF first: the screen comes again.
  for (;;) {
    std::vector<std::string> texts;
    // Half the time the values are plausible steps and end times, and otherwise they are arbitrary
    // decimal texts.
    if (m.chance(0.5)) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.*f", m.uniform(3, 5),
                    m.pick(std::vector<double>{0.001, 0.005, 0.01, 0.0125, 0.02, 0.05, 0.0004,
                                               0.00049, 0.125, m.real(0.0001, 0.2)}));
      texts.push_back(m.fit(buf, 7));
      std::snprintf(buf, sizeof buf, "%.*f", m.uniform(1, 3),
                    m.pick(std::vector<double>{1.0, 2.0, 5.0, 75.0, 75.5, 20.0, m.real(0, 100)}));
      texts.push_back(m.fit(buf, 7));
    } else {
      texts = {m.decimal(7, 3), m.decimal(7, 3)};
    }
    L.push_back(m.line(dg::kTimeLine, texts));
    // In 7 of 10 cases only one time line is typed. Otherwise a fixed valid line follows it.
    if (m.chance(0.7)) break;
    L.push_back("            0.010   2.000");  // a line the screen takes, if the one above was not
    break;
  }

  // Disturbance details.
  if (code <= 5) {
    L.push_back(m.random_line(dg::kFaultLine, 4));
  } else {
    // The perturbed count is clamped to the range 0 to dg::kMaxPerturbed. The first block line
    // holds up to 7 fields, and the second holds the rest; for example, n = 10 gives 7 fields and
    // then 3.
    const int n = std::max(0, std::min(ng, dg::kMaxPerturbed));
    L.push_back(m.random_line(dg::kFirstBlockLine, static_cast<std::size_t>(std::min(n, 7))));
    if (n > 7) L.push_back(m.random_line(dg::kSecondBlockLine, static_cast<std::size_t>(n - 7)));
  }

  // Generators: every machine type, every row of the stabiliser table.
  for (int i = 0; i < std::max(0, ng); ++i) {
    // Types 0 and 2 take only the generator line. Other types go on to the excitation lines, and
    // type 3 adds a model line before them.
    const int t = m.pick(std::vector<int>{0, 1, 1, 2, 3, 3, 4, 9});
    std::vector<std::string> gen;
    for (const Column& c : columns_of(dg::kGeneratorLine, 9))
      gen.push_back(c.integer ? m.integer(c.width) : m.decimal(c.width, c.decimals));
    // The drawn type overrides whatever random text was in the second field.
    gen[1] = std::to_string(t);
    if (m.chance(0.1)) gen[0] = m.fit(std::to_string(m.uniform(100, 999)), 3);  // "**" in "maq"
    L.push_back(m.line(dg::kGeneratorLine, gen));
    if (t == 0 || t == 2) continue;
    if (t == 3) L.push_back(m.random_line(dg::kModel3Line, 6));
    L.push_back(m.random_line(dg::kExcitationLine1, 9));
    L.push_back(m.random_line(dg::kExcitationLine2, 9));
    L.push_back(m.random_line(dg::kExcitationLine3, 3));
    const int nllw = m.pick(std::vector<int>{0, 1, 2, 2, 2, 3, -1, 10});
    const int nllp = m.pick(std::vector<int>{0, 1, 2, 2, 2, 5});
    const int izw = m.pick(std::vector<int>{0, 1, 2});
    const int izp = m.pick(std::vector<int>{0, 1, 7});
    L.push_back(m.line(dg::kTopologyLine,
                       {int_field(m, nllw, 2), int_field(m, nllp, 2), std::to_string(izw),
                        std::to_string(izp), m.decimal(7, 3), m.decimal(7, 3)}));
    // Each stage count is paired with its zero choice. One stage adds a one-stage line, and two
    // stages with 0 or 1 zeros add a real line.
    for (const auto& [stages, zeros] : {std::pair{nllw, izw}, std::pair{nllp, izp}}) {
      if (stages == 1) L.push_back(m.random_line(dg::kSpeedOneStageLine, 4));
      if (stages == 2 && (zeros == 0 || zeros == 1))
        L.push_back(m.random_line(dg::kSpeedRealLine, 6));
    }
  }

  // Runs that end early: the session cut short, or a letter in a numeric field.
  if (m.chance(0.25)) L.resize(static_cast<std::size_t>(m.uniform(4, static_cast<int>(L.size()))));
  if (m.chance(0.08) && L.size() > 6) {
    // The index is drawn from 5 upward, so the first five lines are never given the letter.
    std::string& l = L[static_cast<std::size_t>(m.uniform(5, static_cast<int>(L.size()) - 1))];
    l.insert(static_cast<std::size_t>(m.uniform(0, static_cast<int>(l.size()))), "x");
  }

  // The power-flow file: NB bus lines and NL branch lines, at times too few, with a heading, or
  // ended by a line of the byte 26; values that overflow the records at times.
  std::string& din = g.power_flow;
  char buf[256];
  // In 3 of 100 values the range widens to ±99999 so that records overflow.
  const auto value = [&](double scale) {
    return m.chance(0.03) ? m.real(-99999.0, 99999.0) : m.real(-scale, scale);
  };
  if (m.chance(0.03)) din += "BARRA  NUM    TENSAO    ANGULO\n";
  const std::string end = m.chance(0.2) ? "\r\n" : "\n";
  for (int i = 1; i <= std::max(0, nb); ++i) {
    // Each bus record is written in fixed-width fields, with the bus number in six digits and
    // again modulo 1000.
    std::snprintf(buf, sizeof buf, "B%06d%3d%10.5f%10.5f%10.5f%10.5f%5d%5.2f%10.5f%10.5f", i,
                  i % 1000, value(2.0), value(99.0), value(99.0), value(99.0), m.uniform(0, 3),
                  value(9.0), value(99.0), value(99.0));
    std::string line = buf;
    // The ten characters from index 10 become four blanks followed by "104000", a value written
    // with no decimal point.
    if (m.chance(0.03)) line.replace(10, 10, std::string(10 - 6, ' ') + "104000");  // no point
    if (m.chance(0.05)) line.resize(static_cast<std::size_t>(m.uniform(0, 80)));
    din += line + end;
  }
  for (int j = 1; j <= std::max(0, nl); ++j) {
    std::snprintf(buf, sizeof buf, "L%05d%4d DE BAR%2d PARA BA%2d%10.5f%10.5f%10.5f%10.5f", j,
                  j % 10000, j % 100, (j + 1) % 100, value(1.0), value(1.0), value(1.0),
                  value(1.0));
    din += buf + end;
  }
  if (m.chance(0.05) && !din.empty()) {
    std::size_t cut = din.size();
    // Steps back over 1 to 3 line ends. For example, "a\nb\nc\n" with k = 1 finds the LF after b
    // and keeps "a\nb\n".
    for (int k = m.uniform(1, 3); k > 0 && cut > 0; --k) cut = din.rfind('\n', cut - 1);
    // When no earlier LF exists, the whole file is dropped.
    din.resize(cut == std::string::npos ? 0 : cut + 1);
  }
  if (m.chance(0.03)) din += "\x1a\n";
  if (m.chance(0.1)) din += "linha a mais, que o programa nao le\n";
  return g;
}

}  // namespace kolven::answers_test
