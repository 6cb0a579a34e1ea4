#include "check/power_flow.hpp"

#include <algorithm>

#include "check/match.hpp"
#include "check/messages.hpp"
#include "datagen/network.hpp"
#include "record/convert.hpp"
#include "record/record.hpp"

namespace kolven::check {
namespace {

namespace msg = messages;

// The field items a line's statement fills: a complex counts for two.
unsigned items_of(const record::LineDescription& line) {
  return static_cast<unsigned>(record::item_count(line.fields));
}

}  // namespace

PowerFlow::PowerFlow(std::istream& in, std::string name, std::string dad_name)
    : reader_(in),
      name_(std::move(name)),
      dad_name_(std::move(dad_name)),
      bus_line_(statement_columns(datagen::kBusLine.layout, items_of(datagen::kBusLine)).front()),
      branch_line_(
          statement_columns(datagen::kBranchLine.layout, items_of(datagen::kBranchLine)).front()) {}

const Line* PowerFlow::line(std::int64_t n) {
  while (!ended_ && current_.number < n)
    if (!reader_.next(current_) || current_.text == "\x1a") ended_ = true;
  return !ended_ && current_.number == n ? &current_ : nullptr;
}

std::int64_t PowerFlow::lines_after(std::int64_t n) {
  std::int64_t count = 0;
  if (n > 0) line(n);
  while (!ended_) {
    if (!reader_.next(current_) || current_.text == "\x1a") {
      ended_ = true;
      break;
    }
    if (current_.number > n && !content(current_.text).empty()) ++count;
  }
  return count;
}

SourceLine PowerFlow::compare(std::int64_t number, const std::string& text, const Expected& e,
                              const RecordColumns& columns, const std::vector<Finding>& findings,
                              std::int32_t buses, RecordValues& values, Gathered& out) {
  SourceLine source;
  const bool bus = e.kind == Kind::Barra;
  if (reported_end_ || (!bus && e.kind != Kind::Ramo)) return source;
  // The branch lines follow the bus lines, one for each "barra" record the file has (or misses).
  const std::int64_t n = bus ? e.number : std::int64_t{buses} + e.number;
  const Line* from = line(n);
  if (from == nullptr) {
    out.add(number, dad_name_, number, 1, msg::power_flow_ends_before(name_, n));
    reported_end_ = true;
    return source;
  }
  source.number = from->number;
  const RecordKind& r = record_kind(e.kind);
  // The values after the running index come from the line, in its order.
  const auto first = static_cast<std::size_t>(r.index + 1);
  // The values of the line, read by its layout through the record engine, as the data-entry run
  // reads them, and the field that does not convert, if one does not.
  record::LineValues read(bus ? datagen::kBusLine.layout : datagen::kBranchLine.layout);
  const record::FieldFailure failure = read.read(from->text);
  if (!bus) {
    const std::string_view after = content(from->text);
    source.branch_end = branch_line_.length;
    source.beyond_branch = after.size() > branch_line_.length;
    if (source.beyond_branch) {
      std::int32_t number_as_bus = 0;
      const record::In target[] = {record::In(number_as_bus)};
      if (record::read_fields(datagen::kBusLine.layout, from->text, target).column == 0)
        source.bus = number_as_bus;
    }
  }
  if (failure.column != 0) {
    Slot s;
    s.op = failure.item.op;
    s.width = failure.item.width;
    s.decimals = failure.item.decimals;
    s.value = static_cast<std::int16_t>(first + failure.target);
    out.add(number, name_, from->number, failure.column, msg::field_not_a_number(field_name(r, s)));
    // The values of the record cannot be trusted to be those of the network.
    for (FieldValue& v : values) v.known = false;
    return source;
  }
  std::string scratch;
  char expected[64];
  for (const Slot& s : columns.slots) {
    if (!s.numeric() || s.value < static_cast<int>(first) || s.width > sizeof expected) continue;
    const std::size_t k = static_cast<std::size_t>(s.value) - first;
    if (k >= read.size()) continue;
    const bool flagged = std::any_of(findings.begin(), findings.end(), [&](const Finding& f) {
      return f.column >= s.column && f.column <= s.last();
    });
    if (flagged) continue;
    if (s.op == record::Op::Int) {
      record::format_int(expected, s.width, read.integer(k));
    } else {
      record::format_real(expected, s.width, s.decimals, read.real(k));
    }
    const std::string_view want(expected, s.width);
    if (field_text(text, s, scratch) != want) {
      out.add(number, dad_name_, number, s.column,
              msg::differs_from_power_flow(field_name(r, s), from->number, name_, want));
      if (static_cast<std::size_t>(s.value) < values.size())
        values[static_cast<std::size_t>(s.value)].known = false;
    }
  }
  return source;
}

}  // namespace kolven::check
