#include "check/checker.hpp"

#include <algorithm>
#include <deque>
#include <optional>
#include <sstream>
#include <vector>

#include "record/columns.hpp"
#include "check/fields.hpp"
#include "check/line_ends.hpp"
#include "check/lines.hpp"
#include "check/match.hpp"
#include "check/messages.hpp"
#include "check/power_flow.hpp"
#include "check/records.hpp"
#include "check/rules.hpp"
#include "check/sequence.hpp"

namespace kolven::check {
namespace {

namespace msg = messages;

// Lines read ahead of the one being matched.
constexpr std::size_t kWindow = 6;
// When a line is not the record expected, each way of explaining it is followed over the lines
// read ahead, up to this one; the explanation that keeps the most lines in step wins.
constexpr std::size_t kFollow = 5;

// The walk through the data file: each line is matched with the record the sequence expects
// next, or explained as a record missing, extra or out of order; each record matched goes to the
// fields, the power-flow comparison and the rules.
class Checker {
 public:
  Checker(std::istream& dad, std::string dad_name, std::istream* din, std::string din_name)
      : reader_(dad), dad_name_(std::move(dad_name)), ends_(dad_name_, out_), sequence_(columns_) {
    if (din != nullptr) din_.emplace(*din, std::move(din_name), dad_name_);
    rules_.emplace(dad_name_, din_ ? &*din_ : nullptr, out_);
  }

  Outcome run();

 private:
  enum class Hypothesis { Damaged, Missing, Extra, Swapped, BlockEnds, BlockGoesOn };
  struct Choice {
    Hypothesis hypothesis = Hypothesis::Damaged;
    Expected first;            // Swapped: the record the second line is
    Expected second;           // Swapped: the record the first line is
    Kind block = Kind::Barra;  // BlockGoesOn: the kind of the block
  };
  // Reports a block that goes on past its count, and makes the labels count it.
  bool block_goes_on(Kind kind);

  void fill();
  void read_line();
  Choice choose(const Expected& e) const;
  int follow(Sequence s, std::size_t from) const;
  void accept(const Line& line, const Expected& e);
  void extra_lines();
  void report(std::int64_t line, unsigned column, Message m) {
    out_.add(line, dad_name_, line, column, std::move(m));
  }

  Columns columns_;
  LineReader reader_;
  std::string dad_name_;
  Gathered out_;
  LineEnds ends_;
  std::optional<PowerFlow> din_;
  std::optional<Rules> rules_;
  Sequence sequence_;
  std::deque<Line> window_;
  bool eof_ = false;
  std::int64_t last_line_ = 0;
};

void Checker::read_line() {
  Line line;
  if (!reader_.next(line)) {
    eof_ = true;
    return;
  }
  ends_.see(line);
  last_line_ = line.number;
  window_.push_back(std::move(line));
}

void Checker::fill() {
  while (!eof_ && window_.size() < kWindow) read_line();
}

int Checker::follow(Sequence s, std::size_t from) const {
  int kept = 0;
  for (std::size_t k = from; k < window_.size() && k < kFollow; ++k) {
    const std::optional<Expected> e = s.next(Ahead{&window_, k, eof_});
    if (!e || !matches(columns_, *e, window_[k].text)) return kept;
    s.take(*e, &window_[k].text);
    ++kept;
  }
  return kept;
}

Checker::Choice Checker::choose(const Expected& e) const {
  Choice choice;
  choice.first = e;
  // The line is the record expected, damaged.
  Sequence damaged = sequence_;
  damaged.take(e, &window_[0].text);
  int best = follow(damaged, 1);
  // The record expected is missing, and the line is one of those after it.
  Sequence missing = sequence_;
  missing.take(e, nullptr);
  if (const int kept = follow(missing, 0); kept > best) {
    best = kept;
    choice.hypothesis = Hypothesis::Missing;
  }
  // The line is one too many, and the next one is the record expected.
  if (window_.size() > 1)
    if (const int kept = follow(sequence_, 1); kept > best) {
      best = kept;
      choice.hypothesis = Hypothesis::Extra;
    }
  // A count of "dimsist" is too large: the block ends here (rather than one record missing, when
  // both fit, for it names the count). Or too small: the block goes on.
  Sequence ends = sequence_;
  if (ends.end_block(e))
    if (const int kept = follow(ends, 0);
        kept > best || (kept == best && choice.hypothesis == Hypothesis::Missing)) {
      best = kept;
      choice.hypothesis = Hypothesis::BlockEnds;
    }
  Sequence goes_on = sequence_;
  if (const std::string_view label = columns_.known_label(window_[0].text); !label.empty())
    for (const Kind k : {Kind::Barra, Kind::Ramo, Kind::Maq1})
      if (columns_.label(k) == label && goes_on.extend_block(k, Ahead{&window_, 0, eof_}))
        if (const int kept = follow(goes_on, 0); kept > best) {
          best = kept;
          choice.hypothesis = Hypothesis::BlockGoesOn;
          choice.block = k;
        }
  // The line and the next one are two records in the wrong order.
  if (window_.size() < 2) return choice;
  Sequence swapped = sequence_;
  const std::optional<Expected> first = swapped.next(Ahead{&window_, 1, eof_});
  if (!first || !matches(columns_, *first, window_[1].text)) return choice;
  swapped.take(*first, &window_[1].text);
  const std::optional<Expected> second = swapped.next(Ahead{&window_, 0, eof_});
  if (!second || !matches(columns_, *second, window_[0].text)) return choice;
  swapped.take(*second, &window_[0].text);
  if (const int kept = 2 + follow(swapped, 2); kept > best)
    choice = Choice{Hypothesis::Swapped, *first, *second};
  return choice;
}

void Checker::accept(const Line& line, const Expected& e) {
  const RecordColumns& columns = columns_for(columns_, e, line.text);
  RecordValues values{};
  Examined x = examine(columns_, line.text, e, columns, &values);
  // A tab is reported at its own column; the field it stands in is not read for the rules.
  if (line.tab != 0) {
    const Slot* field = nullptr;
    for (const Slot& s : columns.slots)
      if (line.tab >= s.column && line.tab <= s.last()) field = &s;
    const unsigned from = field != nullptr ? field->column : line.tab;
    const unsigned to = field != nullptr ? field->last() : line.tab;
    std::erase_if(x.findings, [&](const Finding& f) { return f.column >= from && f.column <= to; });
    if (field != nullptr && field->value >= 0 &&
        static_cast<std::size_t>(field->value) < kMaxValues)
      values[static_cast<std::size_t>(field->value)].known = false;
    x.findings.push_back({line.tab, msg::tab_in_record()});
  }
  // A line longer than any record: one diagnostic where the record ends, whatever lies beyond.
  if (line.cut()) {
    std::erase_if(x.findings, [&](const Finding& f) { return f.column > columns.length; });
    x.findings.push_back({columns.length + 1, msg::line_too_long(line.length, columns.length)});
  }
  std::stable_sort(x.findings.begin(), x.findings.end(),
                   [](const Finding& a, const Finding& b) { return a.column < b.column; });
  for (Finding& f : x.findings) report(line.number, f.column, std::move(f.message));
  // A shifted line is compared, and what follows it read, as the user will have it once the shift
  // is mended; a made-up digit is not read.
  const std::string& text = x.repaired.empty() ? line.text : x.repaired;
  Seen seen{e, line.number, &values, {}};
  if (din_)
    seen.source =
        din_->compare(line.number, text, e, columns, x.findings, sequence_.buses(), values, out_);
  rules_->take(seen);
  sequence_.take(e, x.guessed ? &line.text : &text);
}

bool Checker::block_goes_on(Kind kind) {
  const std::optional<Sequence::Count> count =
      sequence_.extend_block(kind, Ahead{&window_, 0, eof_});
  if (!count) return false;
  const std::optional<Expected> e = sequence_.next(Ahead{&window_, 0, eof_});
  report(window_.front().number, 1,
         msg::record_beyond_count(describe(*e), count->name, count->value));
  accept(window_.front(), *e);
  window_.pop_front();
  return true;
}

void Checker::extra_lines() {
  const std::int64_t first = window_.front().number;
  std::int64_t count = 0;
  while (!window_.empty()) {
    count += static_cast<std::int64_t>(window_.size());
    window_.clear();
    fill();
  }
  report(first, 1, msg::records_extra_to_the_end(count - 1));
}

Outcome Checker::run() {
  for (;;) {
    fill();
    const std::optional<Expected> e = sequence_.next(Ahead{&window_, 0, eof_});
    if (!e) {
      if (window_.empty()) break;
      // The generators, or the branches, may go on past their count.
      const std::string_view label = columns_.known_label(window_.front().text);
      const auto goes_on = [&](Kind k) { return columns_.label(k) == label && block_goes_on(k); };
      if (!label.empty() && (goes_on(Kind::Maq1) || goes_on(Kind::Ramo) || goes_on(Kind::Barra)))
        continue;
      extra_lines();
      break;
    }
    if (window_.empty()) {
      rules_->missing(*e);
      if (const std::optional<Sequence::Count> count = Sequence(sequence_).end_block(*e)) {
        report(last_line_ + 1, 1,
               msg::record_missing_by_count(describe(*e), count->name, count->value));
      } else {
        report(last_line_ + 1, 1, msg::record_missing(describe(*e)));
      }
      break;
    }
    const Line& line = window_.front();
    if (matches(columns_, *e, line.text)) {
      accept(line, *e);
      window_.pop_front();
      continue;
    }
    const Choice c = choose(*e);
    switch (c.hypothesis) {
      case Hypothesis::Damaged:
        accept(line, *e);
        window_.pop_front();
        break;
      case Hypothesis::Missing:
        report(line.number, 1, msg::record_missing(describe(*e)));
        rules_->missing(*e);
        sequence_.take(*e, nullptr);
        break;
      case Hypothesis::Extra:
        report(line.number, 1, msg::record_extra());
        window_.pop_front();
        break;
      case Hypothesis::BlockEnds: {
        const std::optional<Sequence::Count> count = sequence_.end_block(*e);
        report(line.number, 1,
               msg::record_missing_by_count(describe(*e), count->name, count->value));
        rules_->missing(*e);
        break;
      }
      case Hypothesis::BlockGoesOn:
        block_goes_on(c.block);
        break;
      case Hypothesis::Swapped:
        report(line.number, 1, msg::records_swapped(describe(c.second), describe(c.first)));
        accept(window_[1], c.first);
        accept(window_[0], c.second);
        window_.pop_front();
        window_.pop_front();
        break;
    }
  }
  // Whatever follows is read to its end, for its line ends.
  while (!eof_) {
    window_.clear();
    fill();
  }
  ends_.finish(reader_.stopped());
  rules_->finish();

  Outcome out;
  out.errors = out_.errors();
  out.warnings = out_.warnings();
  out.diagnostics = out_.take();
  if (reader_.failed()) {
    out.read_failed = true;
    out.read_failure = dad_name_;
  } else if (din_ && din_->failed()) {
    out.read_failed = true;
    out.read_failure = din_->name();
  }
  return out;
}

}  // namespace

Outcome check(std::istream& dad, const std::string& dad_name, std::istream* din,
              const std::string& din_name) {
  return Checker(dad, dad_name, din, din_name).run();
}

Outcome check_text(std::string_view dad, std::string_view din, bool with_din) {
  std::istringstream dad_in{std::string(dad)};
  std::istringstream din_in{std::string(din)};
  return check(dad_in, "dados.dad", with_din ? &din_in : nullptr, "fluxo.din");
}

}  // namespace kolven::check
