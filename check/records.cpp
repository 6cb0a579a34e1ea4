/*
 * Builds, on first use, a table of every record kind from the data-entry descriptions, and from it
 * the column layouts and labels that lines are matched against. kSources ties each Kind to a
 * description and the line of its statement. make_kind turns each entry into a RecordKind with
 * value names, labels and the running-index position. Columns walks each kind's statement once for
 * every value count it can have, and joins the label texts of the fullest layout into the label a
 * line must start with.
 */
#include "check/records.hpp"

#include <algorithm>
#include <utility>

#include "datagen/disturbance_details.hpp"
#include "datagen/disturbance_type.hpp"
#include "datagen/excitation.hpp"
#include "datagen/generator.hpp"
#include "datagen/network.hpp"
#include "datagen/stabiliser.hpp"
#include "datagen/time_data.hpp"
#include "datagen/title_size.hpp"
#include "record/convert.hpp"
#include "record/description.hpp"

namespace kolven::check {
namespace {

namespace dg = datagen;

// The kinds of record, in the order of Kind: the description each is a line of.
struct Source {
  Kind kind;
  const record::RecordDescription* record;
  std::uint8_t line;
};
// Entries must stay in Kind order: records() indexes this table by the enum's value, and the
// static_assert checks only the count.
constexpr Source kSources[] = {
    {Kind::Title, &dg::kTitle, 0},
    {Kind::Dimsist, &dg::kDimsist, 0},
    {Kind::Tipfalt, &dg::kTipfalt, 0},
    {Kind::Tempo, &dg::kTempo, 0},
    {Kind::Locfalt, &dg::kLocfalt, 0},
    {Kind::Empty, &dg::kEmpty, 0},
    {Kind::Vel0, &dg::kVel0, 0},
    {Kind::Ang0, &dg::kAng0, 0},
    {Kind::PerturbationMore, &dg::kPerturbationMore, 0},
    {Kind::Barra, &dg::kBarra, 0},
    {Kind::Ramo, &dg::kRamo, 0},
    {Kind::Maq1, &dg::kMaq, 0},
    {Kind::Maq2, &dg::kMaq, 1},
    {Kind::Model3, &dg::kModel3, 0},
    {Kind::Rv1, &dg::kRv, 0},
    {Kind::Rv2, &dg::kRv, 1},
    {Kind::Co, &dg::kCo, 0},
    {Kind::Exc1, &dg::kExc1, 0},
    {Kind::Exc2, &dg::kExc2, 0},
    {Kind::Exc3, &dg::kExc3, 0},
    {Kind::Esp, &dg::kEsp, 0},
    {Kind::SpeedAbsent, &dg::kSpeedAbsent, 0},
    {Kind::SpeedOne, &dg::kSpeedOneStage, 0},
    {Kind::SpeedReal, &dg::kSpeedReal, 0},
    {Kind::SpeedComplex, &dg::kSpeedComplex, 0},
    {Kind::PowerAbsent, &dg::kPowerAbsent, 0},
    {Kind::PowerOne, &dg::kPowerOneStage, 0},
    {Kind::PowerReal, &dg::kPowerReal, 0},
    {Kind::PowerComplex, &dg::kPowerComplex, 0},
};
static_assert(std::size(kSources) == kKinds);

constexpr std::size_t at(Kind k) {
  return static_cast<std::size_t>(k);
}

// "MAQ11" after "MAQ10": the name of a value beyond a description whose count the file sets.
std::string next_name(const std::string& name) {
  std::size_t digits = name.size();
  while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
  if (digits == name.size()) return name;
  // The name splits where its trailing digits start: "MAQ10" gives "MAQ" and "10", so the result
  // is "MAQ11".
  return name.substr(0, digits) + std::to_string(std::stoi(name.substr(digits)) + 1);
}

RecordKind make_kind(const Source& source) {
  const record::RecordDescription& d = *source.record;
  // The record starts with no values, labels or names, and with no running index (-1). Only the
  // title is free text, and diagnostics show the description's name.
  RecordKind r{
      source.kind,        &d, source.line, 0, d.open_ended, {}, {}, -1, source.kind == Kind::Title,
      std::string(d.name)};
  for (const record::RecordField& f : d.fields) {
    if (f.origin == record::Origin::Label) r.labels.push_back(f.label);
    if (f.origin == record::Origin::Generator || f.origin == record::Origin::Running)
      r.index = static_cast<std::int8_t>(r.names.size());
    if (f.kind == record::ValueKind::Complex) {
      r.names.push_back(std::string(f.name) + " (parte real)");
      r.names.push_back(std::string(f.name) + " (parte imaginaria)");
    } else {
      r.names.emplace_back(f.name);
    }
  }
  // A record whose count the file sets may hold as many values as its layout offers.
  if (d.open_ended) {
    // The extra names carry on the numbering of the last name until the layout's item count is
    // reached.
    const record::FieldItems items = record::field_items(d.layout);
    while (r.names.size() < items.count) r.names.push_back(next_name(r.names.back()));
  }
  r.values = static_cast<std::uint8_t>(r.names.size());
  if (source.line == 1) r.what = "segunda linha de " + r.what;
  return r;
}

const std::array<RecordKind, kKinds>& records() {
  // The table is initialised once, on the first call, and then shared by every caller.
  static const std::array<RecordKind, kKinds> table = [] {
    std::array<RecordKind, kKinds> t;
    for (std::size_t i = 0; i < kKinds; ++i) t[i] = make_kind(kSources[i]);
    return t;
  }();
  return table;
}

}  // namespace

const record::RecordField* RecordKind::field(std::size_t v, unsigned* part) const {
  // field_of_item maps a value index to the field holding it; an index past the fields means the
  // value lies beyond the description.
  const std::size_t i = record::field_of_item(record->fields, v, part);
  return i < record->fields.size() ? &record->fields[i] : nullptr;
}

const RecordKind& record_kind(Kind k) {
  return records()[at(k)];
}

std::string describe(const Expected& e) {
  const RecordKind& r = record_kind(e.kind);
  std::string s = r.what;
  if (e.number <= 0) return s;
  switch (e.kind) {
    case Kind::Barra:
    case Kind::Ramo:
    case Kind::Maq1:
    case Kind::Maq2:
    case Kind::Exc1:
    case Kind::Exc2:
    case Kind::Exc3:
    case Kind::Esp:
      return s + " " + std::to_string(e.number);
    // Every other numbered kind belongs to a generator, so the second "rv" line of generator 3
    // gets its name followed by " do gerador 3".
    default:
      return s + " do gerador " + std::to_string(e.number);
  }
}

Columns::Columns() {
  for (const RecordKind& r : records()) {
    std::vector<RecordColumns>& v = records_[at(r.kind)];
    // Kinds whose count the file sets need every count; the others only their own.
    for (unsigned n = r.variable ? 0 : r.values; n <= r.values; ++n) {
      std::vector<RecordColumns> statement = statement_columns(r.record->layout, n);
      // Resizing to n before the push puts the columns for n values at index n, so of() can index
      // by count directly.
      if (v.size() < n) v.resize(n);
      // When the statement has fewer records than this line, the count yields empty columns.
      v.push_back(r.line < statement.size() ? std::move(statement[r.line]) : RecordColumns{});
    }
    // The label: the label texts as their items show them, in their columns.
    std::string label;
    for (const Slot& slot : v.back().slots) {
      // Only text slots whose value is one of the labels contribute; because labels are the first
      // values passed, a value index below labels.size() names one.
      if (slot.op != record::Op::Text || slot.value < 0 ||
          static_cast<std::size_t>(slot.value) >= r.labels.size())
        continue;
      std::string piece(slot.width, ' ');
      record::format_text(piece.data(), slot.width, r.labels[static_cast<std::size_t>(slot.value)]);
      label += piece;
    }
    labels_[at(r.kind)] = label;
  }
}

const RecordColumns& Columns::of(Kind kind, unsigned values) const {
  const std::vector<RecordColumns>& v = records_[at(kind)];
  // A count above the most the kind holds gives the fullest columns.
  return v[std::min<std::size_t>(values, v.size() - 1)];
}

const RecordColumns& Columns::full(Kind kind) const {
  return records_[at(kind)].back();
}

bool Columns::has_label(Kind kind, std::string_view line) const {
  const std::string& l = labels_[at(kind)];
  // A line shorter than the label yields a shorter substring, which never equals it.
  return !l.empty() && line.substr(0, l.size()) == l;
}

std::string_view Columns::known_label(std::string_view line) const {
  // Kinds are tried in Kind order, and the first whose label opens the line wins.
  for (const RecordKind& r : records())
    if (has_label(r.kind, line)) return labels_[at(r.kind)];
  return {};
}

}  // namespace kolven::check
