#include "check/fields.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "check/match.hpp"
#include "check/messages.hpp"
#include "record/convert.hpp"

namespace kolven::check {
namespace {

namespace msg = messages;

// The problem of one numeric field, if it has one; its value into `value` when it has none.
std::optional<Finding> field_problem(std::string_view text, const Slot& s, const RecordKind& r,
                                     double& value) {
  const auto name = [&] { return field_name(r, s); };
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return Finding{s.column, msg::field_blank(name())};
  if (asterisks(text)) return Finding{s.column, msg::field_of_asterisks(name()), true};
  const std::size_t comma = text.find(',');
  if (comma != std::string_view::npos)
    return Finding{static_cast<unsigned>(s.column + comma), msg::comma_in_field(name())};
  const std::size_t last = text.find_last_not_of(' ');
  const std::size_t blank = text.substr(0, last).find(' ', first);
  if (blank != std::string_view::npos)
    return Finding{static_cast<unsigned>(s.column + blank), msg::blank_inside_field(name())};
  if (s.op == record::Op::Int) {
    std::int32_t v = 0;
    if (!record::scan_int(text, v)) return Finding{s.column, msg::field_not_a_number(name())};
    value = v;
    return std::nullopt;
  }
  double v = 0.0;
  if (!record::scan_real(text, s.decimals, v))
    return Finding{s.column, msg::field_not_a_number(name())};
  if (!std::isfinite(v)) return Finding{s.column, msg::field_not_finite(name())};
  value = v;
  return std::nullopt;
}

std::vector<Finding> inspect(const Columns& c, std::string_view line, const Expected& e,
                             const RecordColumns& columns, RecordValues* values) {
  std::vector<Finding> findings;
  const RecordKind& r = record_kind(e.kind);
  const std::size_t length = content(line).size();

  const std::string& label = c.label(e.kind);
  if (!label.empty() && !c.has_label(e.kind, line)) {
    std::string_view found = c.known_label(line);
    if (found.empty()) found = content(line.substr(0, label.size()));
    findings.push_back({1, msg::wrong_label(content(label), found)});
  }

  bool cut = false;
  for (const Slot& s : columns.slots) {
    if (!s.numeric()) continue;
    if (length < s.last()) {
      findings.push_back(
          {static_cast<unsigned>(length + 1), msg::record_ends_inside(field_name(r, s))});
      cut = true;
      break;
    }
    const std::string_view text = line.substr(s.column - 1u, s.width);
    if (s.value == r.index) {
      if (e.number <= 0) continue;
      std::int32_t v = 0;
      const bool read = text.find_first_not_of(' ') != std::string_view::npos &&
                        record::scan_int(text, v) && v == e.number;
      if (asterisks(text) ? !index_agrees(c, e, line) : !read)
        findings.push_back({s.column, msg::wrong_index(e.number, trimmed(text))});
      continue;
    }
    double number = 0.0;
    std::optional<Finding> f = field_problem(text, s, r, number);
    if (values != nullptr && s.value >= 0 && static_cast<std::size_t>(s.value) < kMaxValues) {
      FieldValue& v = (*values)[static_cast<std::size_t>(s.value)];
      v.present = true;
      v.known = !f;
      v.integer = s.op == record::Op::Int;
      v.decimals = s.decimals;
      v.column = s.column;
      v.number = number;
      const std::size_t first = text.find_first_not_of(' ');
      v.text = first == std::string_view::npos ? std::string_view{} : content(text.substr(first));
    }
    if (f) findings.push_back(std::move(*f));
  }

  // Text where the record has no field, and beyond its end.
  for (std::size_t i = 0; i < length; ++i) {
    if (line[i] == ' ') continue;
    if (i >= columns.length) {
      findings.push_back({static_cast<unsigned>(i + 1), msg::text_beyond_the_record()});
      break;
    }
    if (!columns.covered[i]) {
      findings.push_back({static_cast<unsigned>(i + 1), msg::text_outside_fields()});
      break;
    }
  }

  if (!r.free_text && !cut && line.size() > length)
    findings.push_back({static_cast<unsigned>(length + 1), msg::blanks_at_the_end()});
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.column < b.column; });
  return findings;
}

}  // namespace

std::string field_name(const RecordKind& r, const Slot& s) {
  const auto v = static_cast<std::size_t>(s.value);
  const std::string name = s.value >= 0 && v < r.names.size() ? r.names[v] : "?";
  return "campo " + name + " (" + s.format() + ")";
}

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(content(text.substr(first)));
}

Examined examine(const Columns& c, std::string_view line, const Expected& e,
                 const RecordColumns& columns, RecordValues* values) {
  Examined x;
  x.findings = inspect(c, line, e, columns, values);
  const std::size_t length = content(line).size();
  const bool longer = length == columns.length + 1u;
  const bool shorter = length + 1u == columns.length;
  if (x.findings.empty() || record_kind(e.kind).free_text || !(longer || shorter)) return x;

  // Fields shifted by one column: one character too many, or one too few, in front of them. A
  // character too few is put back as the record would have it where that is known (the label,
  // the running index), else as a blank; failing that, as a digit 0 inside a numeric field, which
  // is a guess. The place that explains the most problems wins; it has to explain at least two,
  // or all but fields of asterisks.
  std::string expected_chars(columns.length, ' ');
  const std::string& label = c.label(e.kind);
  expected_chars.replace(0, std::min(label.size(), expected_chars.size()), label);
  std::vector<bool> numeric(columns.length, false);
  const RecordKind& r = record_kind(e.kind);
  for (const Slot& s : columns.slots) {
    if (s.numeric())
      for (unsigned col = s.column; col <= s.last(); ++col) numeric[col - 1] = true;
    if (s.value == r.index && e.number > 0 && s.width < 16) {
      char written[16];
      record::format_int(written, s.width, e.number);
      expected_chars.replace(s.column - 1u, s.width, written, s.width);
    }
  }

  // Of two places that explain as much, the one that gives back the writer's exact form wins.
  std::string candidate;
  std::size_t best = std::string::npos;
  bool guessed = false;
  bool best_exact = false;
  std::vector<Finding> rest;
  const auto consider = [&](std::size_t p, bool guess) {
    std::vector<Finding> left = inspect(c, candidate, e, columns, nullptr);
    const bool exact = left.empty() && as_written(candidate, columns);
    if (best != std::string::npos &&
        (left.size() > rest.size() || (left.size() == rest.size() && (best_exact || !exact))))
      return false;
    best = p;
    guessed = guess;
    best_exact = exact;
    rest = std::move(left);
    x.repaired = candidate;
    return exact;
  };
  if (longer) {
    // A blank too many first: a digit or letter too many is the rarer slip.
    bool clean = false;
    for (const bool blank : {true, false})
      for (std::size_t p = 0; p < length && !clean; ++p) {
        if ((line[p] == ' ') != blank) continue;
        candidate.assign(line).erase(p, 1);
        clean = consider(p, false);
      }
  } else {
    bool clean = false;
    for (std::size_t p = 0; p <= length && !clean; ++p) {
      candidate.assign(line).insert(p, 1, expected_chars[p]);
      clean = consider(p, false);
    }
    for (std::size_t p = 0; p <= length && !clean; ++p) {
      if (!numeric[p] || expected_chars[p] != ' ') continue;
      candidate.assign(line).insert(p, 1, '0');
      clean = consider(p, true);
    }
  }
  const bool only_overflow =
      std::all_of(rest.begin(), rest.end(), [](const Finding& f) { return f.overflow; });
  const bool explained =
      best != std::string::npos &&
      (rest.size() + 2 <= x.findings.size() || (only_overflow && rest.size() < x.findings.size()));
  if (!explained) {
    x.repaired.clear();
    return x;
  }
  x.guessed = guessed;
  x.findings.clear();
  x.findings.push_back({static_cast<unsigned>(best + 1),
                        msg::fields_shifted(shorter             ? msg::Shift::Missing
                                            : line[best] == ' ' ? msg::Shift::ExtraBlank
                                                                : msg::Shift::ExtraCharacter)});
  // The problems left, in the columns of the line as it stands.
  for (Finding& f : rest) {
    if (f.column > best + 1) f.column = longer ? f.column + 1 : f.column - 1;
    x.findings.push_back(std::move(f));
  }
  // The values of a shifted record are not taken for the rules.
  if (values != nullptr)
    for (FieldValue& v : *values) v.known = false;
  return x;
}

}  // namespace kolven::check
