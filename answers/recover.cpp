#include "answers/recover.hpp"

#include <algorithm>
#include <array>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "answers/solve.hpp"
#include "answers/statement.hpp"
#include "datagen/disturbance_details.hpp"
#include "datagen/disturbance_type.hpp"
#include "datagen/excitation.hpp"
#include "datagen/generator.hpp"
#include "datagen/network.hpp"
#include "datagen/stabiliser.hpp"
#include "datagen/time_data.hpp"
#include "datagen/title_size.hpp"
#include "record/convert.hpp"
#include "record/record.hpp"

namespace kolven::answers {

void put_typed_line(std::string& out, std::string_view typed) {
  out.append(typed);
  if (!typed.empty() && typed.back() == '\r') out += '\r';
  out += '\n';
}

std::string screen_title(const LineInfo& info) {
  switch (info.kind) {
    case LineInfo::Kind::Pause:
      return "pausa: Enter para continuar";
    case LineInfo::Kind::PowerFlowName:
      return "nome do arquivo com resultados do FLUXO DE POTENCIA (sem a extensao .din)";
    case LineInfo::Kind::DataName:
      return "nome do arquivo a ser criado (sem a extensao .dad)";
    case LineInfo::Kind::Screen:
      break;
  }
  std::string t(info.line->screen);
  if (info.line == &datagen::kExcitationLine1 || info.line == &datagen::kExcitationLine2 ||
      info.line == &datagen::kExcitationLine3)
    t += " - LINHA DE DADOS " + std::to_string(info.line->number) + "/3";
  else if (info.line == &datagen::kSecondBlockLine)
    t += " - segunda linha (MAQ 8 a MAQ10)";
  if (info.generator != 0) t += " - gerador " + std::to_string(info.generator);
  return t;
}

namespace {

namespace dg = kolven::datagen;
using record::Op;
using record::Origin;

constexpr std::size_t kWindow = 16;  // lines looked ahead for a record out of order
constexpr int kMaxSkips = 3;         // a record line passed over this often is not one of the file
constexpr int kMaxMissing = 3;       // records missing in a row: the order of the file is lost

// The records that begin with a label.
const record::RecordDescription* const kLabelled[] = {
    &dg::kDimsist, &dg::kTipfalt, &dg::kTempo, &dg::kLocfalt, &dg::kVel0, &dg::kAng0, &dg::kBarra,
    &dg::kRamo,    &dg::kMaq,     &dg::kRv,    &dg::kCo,      &dg::kExc1, &dg::kEsp};

const std::vector<std::string>& known_labels() {
  static const std::vector<std::string> labels = [] {
    std::vector<std::string> v;
    for (const record::RecordDescription* d : kLabelled) v.push_back(shape_of(*d).label);
    return v;
  }();
  return labels;
}

bool has_known_label(std::string_view text) {
  for (const std::string& l : known_labels())
    if (text.starts_with(l)) return true;
  return false;
}

std::string text_of(const Slot& s, std::int32_t v) {
  std::string t(s.width, ' ');
  record::format_int(t.data(), s.width, v);
  return t;
}

std::string columns(const Slot& s) {
  return s.width == 1 ? "coluna " + std::to_string(s.column)
                      : "colunas " + std::to_string(s.column) + "-" + std::to_string(s.last());
}

std::string trim_right(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A statement's records as found in the data file.
struct Got {
  enum Kind : std::uint8_t { Present, End, Missing };
  Kind kind = Missing;
  const RecordShape* shape = nullptr;
  std::int32_t index = 0;  // its generator, bus or branch number, or 0
  std::vector<TextLine> lines;
  std::vector<bool> absent;        // a record of the statement that the file does not have
  bool partial = false;            // End after some of its records
  mutable bool diagnosed = false;  // a diagnostic was given for one of its fields

  bool present() const { return kind == Present; }
};

// A statement that the data file ends before.
Got ended() {
  Got g;
  g.kind = Got::End;
  return g;
}

// How messages name a record.
// `r` names one of the records of a statement of two ("(2a. linha)"); -1 the statement.
std::string what(const RecordShape& s, std::int32_t index, int r = -1) {
  // "registro 'maq'"; the records without a label have names of their own.
  std::string w = s.desc->name.starts_with("'") ? "registro " : "";
  w += s.desc->name;
  const record::RecordDescription* d = s.desc;
  if (index != 0) {
    if (d == &dg::kBarra || d == &dg::kRamo)
      w += " " + std::to_string(index);
    else
      w += " do gerador " + std::to_string(index);
  }
  if (s.lengths.size() > 1 && r >= 0) w += r == 0 ? " (1a. linha)" : " (2a. linha)";
  return w;
}

// One place of the data file where a value of a typed field was written.
struct Place {
  const Got* got = nullptr;
  unsigned record = 0;
  const Slot* slot = nullptr;
  std::string text;

  std::int64_t line() const { return got->lines[record].number; }
};

// The places of the typed fields of the lines being solved, and of the computed values.
struct Collected {
  struct Field {
    const record::LineDescription* line;
    unsigned field;
    std::vector<Place> places;
  };
  std::vector<Field> fields;
  std::vector<std::pair<std::string_view, Place>> computed;

  std::vector<Place>* of(const record::LineDescription* line, unsigned field) {
    for (Field& f : fields)
      if (f.line == line && f.field == field) return &f.places;
    return nullptr;
  }
  std::vector<Place>& add(const record::LineDescription* line, unsigned field) {
    if (std::vector<Place>* p = of(line, field)) return *p;
    fields.push_back({line, field, {}});
    return fields.back().places;
  }
  std::vector<const Place*> computed_of(std::string_view name) const {
    std::vector<const Place*> v;
    for (const auto& [n, p] : computed)
      if (n == name) v.push_back(&p);
    return v;
  }
};

// A typed line chosen, and the values it reads back to by its layout.
struct Solved {
  const record::LineDescription* line = nullptr;
  unsigned fields = 0;
  std::string text;
  std::vector<Scalar> values;                  // one per field item read
  std::array<record::Text<4>, 20> title{};     // the title's groups, which the values view
  std::vector<std::string_view> unknown;       // fields that no record of the file holds
  std::vector<std::string_view> overflowed;    // fields that their records show as asterisks
  std::vector<std::optional<Answer>> answers;  // the text chosen for each field, if any
};

// The values a record is written from.
struct Context {
  std::int32_t index = 0;  // generator, bus or branch number
  std::vector<const Solved*> lines;
  std::vector<std::pair<std::string_view, Scalar>> computed;
};

Scalar value_of(const record::RecordField& f, const Context& c) {
  switch (f.origin) {
    case Origin::Label:
      return Scalar::of_text(f.label);
    case Origin::Constant:
      return f.kind == record::ValueKind::Int
                 ? Scalar::of_int(static_cast<std::int32_t>(f.constant))
                 : Scalar::of_real(f.constant);
    case Origin::Generator:
    case Origin::Running:
      return Scalar::of_int(c.index);
    case Origin::Typed:
      for (const Solved* s : c.lines)
        if (s->line == f.line && f.index < s->values.size()) return s->values[f.index];
      break;
    case Origin::Computed:
      for (const auto& [name, v] : c.computed)
        if (name == f.name) return v;
      break;
    case Origin::PowerFlow:
      break;
  }
  // A value the lines solved do not hold (a field no record held): blank, so zero.
  return f.kind == record::ValueKind::Int ? Scalar::of_int(0) : Scalar::of_real(0.0);
}

// The power-flow results file, read one line at a time; a line of the single byte 26 ends it.
class PowerFlow {
 public:
  explicit PowerFlow(LineSource& src) : src_(src) {}

  // The next line into `line`; false at the end of the file.
  bool next(TextLine& line) {
    if (held_) {
      line = std::move(*held_);
      held_.reset();
      return true;
    }
    if (ended_) return false;
    if (!src_.next(line) || (line.length == 1 && line.text[0] == '\x1a')) {
      ended_ = true;
      return false;
    }
    return true;
  }
  // Gives a line back, to be read again by the next call.
  void give_back(TextLine line) {
    held_ = std::move(line);
    --read_;
  }
  std::int64_t read() const { return read_; }
  void count() { ++read_; }

 private:
  LineSource& src_;
  std::optional<TextLine> held_;
  bool ended_ = false;
  std::int64_t read_ = 0;  // lines taken by the transfer
};

// A line of the power-flow file read by the layout of its kind: its values, or the column of the
// first field that does not convert.
class NetworkLine {
 public:
  explicit NetworkLine(const record::LineDescription& line) : line_(line), read_(line.layout) {}

  // Reads `text`; 0 when every field converts, else the first column of the field that does not.
  unsigned read(std::string_view text) {
    const record::FieldFailure f = read_.read(text);
    if (f.column != 0) return f.column;
    values_.clear();
    for (std::size_t k = 0; k < read_.size(); ++k)
      values_.push_back(read_.op(k) == Op::Int ? Scalar::of_int(read_.integer(k))
                                               : Scalar::of_real(read_.real(k)));
    return 0;
  }
  const std::vector<Scalar>& values() const { return values_; }
  std::string_view name(std::size_t item) const {
    const std::size_t i = record::field_of_item(line_.fields, item);
    return i < line_.fields.size() ? line_.fields[i].name : "?";
  }

 private:
  const record::LineDescription& line_;
  record::LineValues read_;
  std::vector<Scalar> values_;
};

class Recovery {
 public:
  Recovery(LineSource& dad, LineSource& din, const Names& names, Sink& sink, Reporter& rep)
      : dad_(dad), din_(din), names_(names), sink_(sink), rep_(rep) {}

  void run();

 private:
  // ------------------------------------------------------------------------------------------
  // The data file's lines, read a few ahead.
  struct Ahead {
    TextLine line;
    int skips = 0;  // records taken from further ahead while this line waited
  };

  const TextLine* peek(std::size_t k) {
    while (ahead_.size() <= k && !dad_done_) {
      Ahead a;
      if (!dad_.next(a.line)) {
        dad_done_ = true;
        break;
      }
      last_line_ = a.line.number;
      ahead_.push_back(std::move(a));
    }
    return k < ahead_.size() ? &ahead_[k].line : nullptr;
  }
  TextLine take(std::size_t k) {
    TextLine l = std::move(ahead_[k].line);
    ahead_.erase(ahead_.begin() + static_cast<std::ptrdiff_t>(k));
    return l;
  }

  // Whether `line` holds record `r` of statement `s`, with the number `index` where it has one:
  // by its label for a labelled record, by the form the writer gives its fields for the others.
  bool strong(const RecordShape& s, unsigned r, const TextLine& line, std::int32_t index) {
    const record::RecordDescription* d = s.desc;
    if (d == &dg::kTitle) return true;
    if (d == &dg::kEmpty) return line.length == 0;
    if (r == 0 && !s.label.empty()) {
      if (!line.text.starts_with(s.label)) return false;
      if (index != 0)
        for (const Slot& slot : s.slots) {
          const Origin o = d->fields[slot.field].origin;
          if (slot.record == 0 && (o == Origin::Generator || o == Origin::Running))
            return slot_text(line.text, slot, scratch_) == text_of(slot, index);
        }
      return true;
    }
    return written_form(s, r, line);
  }

  // Whether every field of record `r` of `s` in `line` is what the writer gives for the value it
  // reads to, with blanks between the fields and nothing after the last.
  bool written_form(const RecordShape& s, unsigned r, const TextLine& line) {
    if (line.cut() || line.text.size() != s.lengths[r]) return false;
    std::vector<Scalar> values;
    std::vector<std::string> texts;
    texts.reserve(s.slots.size());
    for (const Slot& slot : s.slots) {
      if (slot.record != r) {
        values.push_back(slot.op == Op::Int    ? Scalar::of_int(0)
                         : slot.op == Op::Real ? Scalar::of_real(0.0)
                                               : Scalar::of_text(""));
        continue;
      }
      const std::string_view t = slot_text(line.text, slot, scratch_);
      if (slot.op == Op::Int) {
        std::int32_t v = 0;
        if (!record::scan_int(t, v)) return false;
        values.push_back(Scalar::of_int(v));
      } else if (slot.op == Op::Real) {
        double v = 0.0;
        if (!record::scan_real(t, slot.decimals, v)) return false;
        values.push_back(Scalar::of_real(v));
      } else {
        texts.emplace_back(t);
        values.push_back(Scalar::of_text(texts.back()));
      }
    }
    write_statement(s.desc->layout, values, records_);
    return r < records_.size() && records_[r] == line.text;
  }

  // Whether `line` is some record of a data file: a labelled one, the empty one, or one in the
  // form the writer gives an unlabelled record.
  bool some_record(const TextLine& line) {
    if (line.length == 0 || has_known_label(line.text)) return true;
    static const std::vector<const RecordShape*> unlabelled = [] {
      std::vector<const RecordShape*> v{&shape_of(dg::kModel3), &shape_of(dg::kExc2),
                                        &shape_of(dg::kExc3), &shape_of(dg::kSpeedAbsent),
                                        &shape_of(dg::kSpeedReal)};
      for (unsigned n = 1; n <= 2; ++n) v.push_back(&shape_of(dg::kPerturbationMore, n));
      return v;
    }();
    for (const RecordShape* s : unlabelled)
      if (written_form(*s, 0, line)) return true;
    return written_form(shape_of(dg::kMaq), 1, line) || written_form(shape_of(dg::kRv), 1, line);
  }

  // Takes the lines of statement `s` from the data file: from the front, or from a little further
  // ahead when they stand out of order.
  Got fetch(const RecordShape& s, std::int32_t index) {
    Got g;
    g.shape = &s;
    g.index = index;
    // Lines passed over too often are not records of this file.
    while (!ahead_.empty() && ahead_.front().skips > kMaxSkips) {
      const TextLine l = take(0);
      rep_.error(l.number, 1, "linha a mais: nao e nenhum registro que o programa escreve aqui");
    }
    const TextLine* front = peek(0);
    if (front == nullptr) {
      g.kind = Got::End;
      return g;
    }
    const bool labelled = !s.label.empty();
    std::size_t pos = std::string::npos;
    if (strong(s, 0, *front, index) ||
        (!labelled && s.desc != &dg::kEmpty && !has_known_label(front->text) &&
         front->length == s.lengths[0] && front->length != 0)) {
      pos = 0;
    } else {
      for (std::size_t k = 1; k < kWindow; ++k) {
        const TextLine* l = peek(k);
        if (l == nullptr) break;
        if (!labelled && has_known_label(l->text)) break;  // unlabelled records keep to their block
        if (strong(s, 0, *l, index)) {
          pos = k;
          break;
        }
      }
      if (pos == std::string::npos && !labelled && s.desc != &dg::kTitle &&
          !has_known_label(front->text) && (s.desc == &dg::kEmpty) == (front->length == 0))
        pos = 0;
      else if (pos == std::string::npos && !labelled && s.desc == &dg::kEmpty &&
               !has_known_label(front->text) && !some_record(*front))
        pos = 0;  // the empty record, with something typed into it by hand
    }
    if (pos == std::string::npos) {
      g.kind = Got::Missing;
      ++ahead_.front().skips;
      ++missing_run_;
      rep_.error(front->number, 1, what(s, index) + " esperado aqui; a linha nao e esse registro");
      return g;
    }
    missing_run_ = 0;
    if (pos > 0) {
      // Lines in front of it that are no record at all are extra; a record among them makes this
      // one out of order.
      bool records_before = false;
      for (std::size_t k = 0; k < pos; ++k) records_before |= some_record(ahead_[k].line);
      if (records_before) {
        const std::int64_t should = ahead_.front().line.number;
        rep_.error(
            ahead_[pos].line.number, 1,
            what(s, index) + " fora de ordem: deveria estar na linha " + std::to_string(should));
        for (std::size_t k = 0; k < pos; ++k) ++ahead_[k].skips;
        g.diagnosed = true;
      } else {
        for (std::size_t k = 0; k < pos; ++k) {
          const TextLine l = take(0);
          rep_.error(l.number, 1, "linha a mais: nao e nenhum registro que o programa escreve");
        }
        pos = 0;
      }
    }
    g.lines.push_back(take(pos));
    // The statement's further records follow it, unless a line no record is stands between.
    for (std::size_t r = 1; r < s.lengths.size(); ++r) {
      const TextLine* next = peek(pos);
      if (next == nullptr) {
        g.kind = Got::End;
        g.partial = true;
        return g;
      }
      if (!written_form(s, static_cast<unsigned>(r), *next)) {
        const TextLine* after = peek(pos + 1);
        if (after != nullptr && written_form(s, static_cast<unsigned>(r), *after) &&
            !some_record(*next)) {
          const TextLine l = take(pos);
          rep_.error(l.number, 1, "linha a mais: nao e nenhum registro que o programa escreve");
        } else if (has_known_label(next->text)) {
          // Missing: the labelled line is the next statement's.
          rep_.error(
              next->number, 1,
              what(s, index, static_cast<int>(r)) + " esperado aqui; a linha nao e esse registro");
          g.diagnosed = true;
          TextLine placeholder;
          placeholder.number = next->number;
          g.lines.push_back(std::move(placeholder));
          g.absent.resize(g.lines.size());
          g.absent.back() = true;
          continue;
        }
      }
      g.lines.push_back(take(pos));
    }
    g.kind = Got::Present;
    for (const TextLine& l : g.lines) check_ending(l);
    return g;
  }

  void check_ending(const TextLine& l) {
    if (l.ending == Ending::Lf)
      rep_.error(l.number, static_cast<unsigned>(std::min<std::uint64_t>(l.length, 1u << 30)) + 1,
                 "fim de linha sem CR: o programa termina cada registro com CR LF");
    else if (l.ending == Ending::None)
      rep_.error(l.number, static_cast<unsigned>(std::min<std::uint64_t>(l.length, 1u << 30)) + 1,
                 "ultima linha sem fim de linha: o programa termina cada registro com CR LF");
  }

  // ------------------------------------------------------------------------------------------
  // Values of the typed fields, from the places of the data file where they were written.

  // The places of a present statement where its typed fields and computed values stand (its
  // labels, constants and numbers are compared when it is written again).
  void collect(const Got& g, Collected& c) {
    if (!g.present()) return;
    const RecordShape& s = *g.shape;
    for (const Slot& slot : s.slots) {
      if (slot.record < g.absent.size() && g.absent[slot.record]) continue;
      const record::RecordField& f = s.desc->fields[slot.field];
      const TextLine& line = g.lines[slot.record];
      const std::string_view t = slot_text(line.text, slot, scratch_);
      if (f.origin == Origin::Typed) {
        c.add(f.line, f.index).push_back(Place{&g, slot.record, &slot, std::string(t)});
      } else if (f.origin == Origin::Computed) {
        c.computed.push_back({f.name, Place{&g, slot.record, &slot, std::string(t)}});
      }
    }
  }

  void problem(Problem p, const Place& at, std::string_view name, const Slot& in,
               const std::optional<Answer>& chosen, const Place* agreed) {
    std::string m = what(*at.got->shape, at.got->index, static_cast<int>(at.record)) + ": " +
                    std::string(name) + " = " + quoted(at.text);
    switch (p) {
      case Problem::None:  // (not a problem: never reported)
        break;
      case Problem::NotANumber:
        m += " nao e um numero";
        break;
      case Problem::NotWritten:
        m += " nao e como o programa escreve um valor em " + at.slot->format();
        break;
      case Problem::Disagrees:
        m += " nao concorda com " + std::string(name) + " ";
        if (agreed != nullptr)
          m += (agreed->line() == at.line() ? std::string("nas ")
                                            : "da linha " + std::to_string(agreed->line()) + ", ") +
               columns(*agreed->slot) + " (" + quoted(agreed->text) + ")";
        m += ", que vem do mesmo valor digitado";
        break;
      case Problem::Untypable:
        m += " pede mais algarismos do que o campo " + std::string(name) + " da tela comporta (" +
             in.format() + ", " + columns(in) + ")";
        break;
    }
    m += chosen ? "; a sessao digita " + quoted(chosen->text)
                : std::string("; a sessao deixa o campo em branco");
    at.got->diagnosed = true;
    rep_.error(at.line(), at.slot->column, m);
  }

  // The text of a field (a RealField or an IntField of the screen field `in`) from the places
  // where its value was written; each place that no text can give is reported.
  template <class Field>
  std::optional<Answer> solve(Field f, std::string_view name, const Slot& in,
                              const std::vector<Place>* places) {
    if (places == nullptr) return std::nullopt;
    std::vector<std::pair<Problem, const Place*>> problems;
    const Place* first_accepted = nullptr;
    for (const Place& p : *places) {
      const Problem pr = f.add(*p.slot, p.text);
      if (pr != Problem::None) {
        problems.push_back({pr, &p});
      } else if (first_accepted == nullptr) {
        first_accepted = &p;
      }
    }
    std::optional<Answer> a = f.first();
    if (!a) {
      a = f.nearest();
      if (f.known() && first_accepted != nullptr)
        problem(Problem::Untypable, *first_accepted, name, in, a, nullptr);
    }
    for (const auto& [pr, p] : problems) problem(pr, *p, name, in, a, first_accepted);
    return a;
  }

  // Reads `s.text` back by the line's layout into `s.values`, as the program will.
  void read_back(Solved& s) {
    const record::LineDescription& L = *s.line;
    std::vector<std::int32_t> ints(s.fields);
    std::vector<double> reals(s.fields);
    std::vector<record::In> targets;
    const bool title = L.fields.size() == 20 && L.fields[0].kind == record::ValueKind::Text;
    if (title) {
      targets.emplace_back(s.title);
    } else {
      for (unsigned i = 0; i < s.fields; ++i) {
        if (L.fields[i].kind == record::ValueKind::Int) {
          targets.emplace_back(ints[i]);
        } else {
          targets.emplace_back(reals[i]);
        }
      }
    }
    const record::FieldFailure f = record::read_fields(L.layout, s.text, targets);
    s.values.clear();
    if (f.column != 0) {
      // Never with the texts chosen here; said so that the session is not trusted blindly.
      rep_.error(last_line_, 1,
                 "erro interno: a linha escolhida para " + screen_title(screen(L, s.fields)) +
                     " nao se le na coluna " + std::to_string(f.column));
    }
    if (title) {
      for (const record::Text<4>& g : s.title) s.values.push_back(Scalar::of_text(record::view(g)));
      return;
    }
    for (unsigned i = 0; i < s.fields; ++i)
      s.values.push_back(L.fields[i].kind == record::ValueKind::Int ? Scalar::of_int(ints[i])
                                                                    : Scalar::of_real(reals[i]));
  }

  // The typed line of L (its first `fields` fields) from the places collected; `forced` gives
  // the fields whose text is already chosen.
  Solved solve_line(const record::LineDescription& L, unsigned fields, Collected& c,
                    const std::vector<std::optional<Answer>>& forced = {}) {
    Solved s;
    s.line = &L;
    s.fields = fields;
    const LineShape& shape = line_shape(L, fields);
    std::string text;
    for (unsigned i = 0; i < fields; ++i) {
      const Slot& in = shape.slots[i];
      const std::vector<Place>* places = c.of(&L, i);
      std::optional<Answer> a;
      if (i < forced.size() && forced[i]) {
        a = forced[i];
      } else if (L.fields[i].kind == record::ValueKind::Int) {
        a = solve(IntField(in.width), L.fields[i].name, in, places);
      } else {
        a = solve(RealField(in.width, in.decimals), L.fields[i].name, in, places);
      }
      s.answers.push_back(a);
      if (a && places != nullptr && !places->empty() &&
          std::all_of(places->begin(), places->end(),
                      [](const Place& p) { return asterisks(p.text); }))
        s.overflowed.push_back(L.fields[i].name);
      if (!a) {
        if (places == nullptr) s.unknown.push_back(L.fields[i].name);
        continue;
      }
      // Right-justified under the field's markers.
      const std::size_t end = in.last();
      const std::size_t begin = end - std::min<std::size_t>(a->text.size(), in.width);
      if (text.size() < end) text.resize(end, ' ');
      a->text.copy(text.data() + begin, end - begin);
    }
    s.text = trim_right(std::move(text));
    read_back(s);
    return s;
  }

  // Writes the statement of `g` again from the values of `c` and compares it with the data file;
  // a difference that no diagnostic explains yet is reported at its first column.
  void verify(const Got& g, const Context& c) {
    if (!g.present()) return;
    const RecordShape& s = *g.shape;
    std::vector<Scalar> values;
    values.reserve(s.slots.size());
    for (const Slot& slot : s.slots) {
      const record::RecordField& f = s.desc->fields[slot.field];
      Scalar v = value_of(f, c);
      if (f.kind == record::ValueKind::Complex) v = Scalar::of_real(0.0);
      values.push_back(v);
    }
    write_statement(s.desc->layout, values, records_);
    for (std::size_t r = 0; r < g.lines.size(); ++r) {
      const TextLine& line = g.lines[r];
      const std::string& want = r < records_.size() ? records_[r] : empty_;
      if (!line.cut() && line.text == want) continue;
      if (g.diagnosed) return;
      g.diagnosed = true;
      report_difference(g, static_cast<unsigned>(r), want, c);
      return;
    }
  }

  void report_difference(const Got& g, unsigned r, const std::string& want, const Context&) {
    const TextLine& line = g.lines[r];
    std::size_t col = 0;
    while (col < line.text.size() && col < want.size() && line.text[col] == want[col]) ++col;
    const RecordShape& s = *g.shape;
    std::string m = what(s, g.index, static_cast<int>(r)) + ": ";
    for (const Slot& slot : s.slots) {
      if (slot.record != r || col + 1 < slot.column || col + 1 > slot.last()) continue;
      const record::RecordField& f = s.desc->fields[slot.field];
      std::string found(slot_text(line.text, slot, scratch_));
      const std::string wanted = want.substr(slot.column - 1, slot.width);
      if (f.origin == Origin::Constant || f.origin == Origin::Label)
        m += "o programa sempre escreve " + quoted(wanted) + " nas " + columns(slot) + ", e nao " +
             quoted(found);
      else if (f.origin == Origin::Generator || f.origin == Origin::Running)
        m += "o numero " + quoted(found) + " nas " + columns(slot) + " deveria ser " +
             quoted(wanted);
      else
        m += std::string(f.name) + " = " + quoted(found) + " nas " + columns(slot) +
             ", mas a sessao escreve " + quoted(wanted);
      rep_.error(line.number, slot.column, m);
      return;
    }
    if (col >= want.size())
      m += "o registro tem " + std::to_string(line.length) + " caracteres; o programa escreve " +
           std::to_string(want.size());
    else
      m += "a coluna " + std::to_string(col + 1) + " deveria ser " +
           quoted(std::string_view(want).substr(col, 1));
    rep_.error(line.number, static_cast<unsigned>(col + 1), m);
  }

  // ------------------------------------------------------------------------------------------
  // The session's lines.

  static std::string listed(const std::vector<std::string_view>& names) {
    std::string t;
    for (std::size_t i = 0; i < names.size(); ++i)
      t += (i == 0 ? "" : i + 1 == names.size() ? " e " : ", ") + std::string(names[i]);
    return t;
  }

  // The typed line of `s`, with a note for a person on the values the file does not show.
  void emit(LineInfo info, const Solved& s) {
    if (!s.overflowed.empty())
      info.note = "(" + listed(s.overflowed) +
                  ": asteriscos no arquivo; a sessao digita um valor que transborda do mesmo "
                  "modo)";
    if (!s.unknown.empty())
      info.note += std::string(info.note.empty() ? "" : " ") + "(" + listed(s.unknown) +
                   ": o arquivo nao guarda; em branco)";
    if (holding_) {
      held_.push_back({info, s.text});
    } else {
      sink_.line(info, s.text);
    }
  }

  // The lines held while NB waits for the bus records to be counted, with NB now chosen.
  void release(std::int32_t nb) {
    if (!holding_) return;
    holding_ = false;
    if (size_held_ != std::string::npos) {
      std::vector<std::optional<Answer>> forced = size_.answers;
      forced.resize(3);
      forced[0] = Answer{std::to_string(nb), 0.0, nb};
      Solved s = solve_line(dg::kSizeLine, 3, *size_collected_, forced);
      size_ = s;
      Context c;
      c.lines = {&size_};
      verify(size_got_, c);
      held_[size_held_].first.note =
          "(NB: asteriscos em 'dimsist'; a sessao digita o numero de registros 'barra')";
      held_[size_held_].second = s.text;
    }
    for (auto& [info, typed] : held_) sink_.line(info, typed);
    held_.clear();
  }

  // The data file ends before the records of the screen `next`: the session stops here. The cut
  // gives back the file when it falls between the records of two typed lines (the next line is
  // then never read) and the records that the run writes without a typed line, if any, are
  // already there.
  void stop(const LineInfo& next, bool exact, std::string_view why = {}) {
    if (stopped_) return;
    stopped_ = true;
    release(nb_pending_ ? 1000 : nb_);
    std::string m = "o arquivo termina aqui";
    if (!why.empty()) {
      m += ", ";
      m += why;
    }
    m += ": a sessao vai ate a linha anterior a tela " + quoted(screen_title(next));
    if (!last_unknown_.empty())
      m += "; o arquivo nao guarda " + listed(last_unknown_) + ", que a sessao deixa em branco";
    if (exact) {
      m += "; complete-a digitando as telas seguintes";
      rep_.warning(last_line_ + 1, 1, m);
    } else {
      m += "; nenhuma sessao da de volta este arquivo exatamente";
      rep_.error(last_line_ + 1, 1, m);
    }
    sink_.cut(next);
  }

  // The structure of the file is lost: too many records missing in a row.
  bool lost(const LineInfo& next) {
    if (missing_run_ < kMaxMissing || stopped_) return stopped_;
    const TextLine* front = peek(0);
    rep_.error(front != nullptr ? front->number : last_line_ + 1, 1,
               "a ordem dos registros se perde aqui; a sessao para antes da tela " +
                   quoted(screen_title(next)));
    stopped_ = true;
    release(nb_pending_ ? 1000 : nb_);
    sink_.cut(next);
    return true;
  }

  LineInfo screen(const record::LineDescription& L, unsigned fields, std::int32_t gen = 0) {
    LineInfo info;
    info.line = &L;
    info.fields = fields;
    info.generator = gen;
    return info;
  }

  // Records of one typed line, all present; else the session stops before the line (the cut
  // gives back the file when it falls before the first of them).
  bool all_there(const std::vector<const Got*>& records, const LineInfo& info) {
    bool first = true;
    for (const Got* g : records) {
      if (g->kind == Got::End) {
        stop(info, first && !g->partial,
             first ? std::string_view{} : std::string_view("no meio dos registros dessa tela"));
        return false;
      }
      first = false;
    }
    return true;
  }

  // ------------------------------------------------------------------------------------------
  // The screens.

  bool title() {
    const LineInfo info = screen(dg::kTitleLine, 20);
    Got g = fetch(shape_of(dg::kTitle), 0);
    if (!all_there({&g}, info)) return false;
    const TextLine& l = g.lines[0];
    std::string t = l.text.substr(0, 80);
    if (l.length != 80) {
      rep_.error(
          l.number, static_cast<unsigned>(std::min<std::uint64_t>(l.length, 80)) + 1,
          "o titulo tem " + std::to_string(l.length) + " caracteres; o programa escreve sempre 80");
      g.diagnosed = true;
    }
    t.resize(80, ' ');
    Solved s;
    s.line = &dg::kTitleLine;
    s.fields = 20;
    s.text = trim_right(t);
    // A typed line of the single byte 26 would end the console input: one blank keeps it a line.
    if (s.text == "\x1a") s.text += ' ';
    read_back(s);
    Context c;
    c.lines = {&s};
    verify(g, c);
    emit(info, s);
    return true;
  }

  bool size() {
    const LineInfo info = screen(dg::kSizeLine, 3);
    size_got_ = fetch(shape_of(dg::kDimsist), 0);
    if (!all_there({&size_got_}, info)) return false;
    size_collected_ = std::make_unique<Collected>();
    collect(size_got_, *size_collected_);
    Solved s = solve_line(dg::kSizeLine, 3, *size_collected_);
    ng_ = s.values[1].i;
    nl_ = s.values[2].i;
    nb_ = s.values[0].i;
    // NB written as asterisks (above 999 or below -99): the bus records tell it.
    const std::vector<Place>* nb_places = size_collected_->of(&dg::kSizeLine, 0);
    nb_pending_ = nb_places != nullptr && !nb_places->empty() && asterisks(nb_places->front().text);
    size_ = s;
    if (nb_pending_) {
      holding_ = true;
      size_held_ = held_.size();
      emit(info, s);
      return true;
    }
    Context c;
    c.lines = {&size_};
    verify(size_got_, c);
    emit(info, s);
    return true;
  }

  bool disturbance() {
    const LineInfo info = screen(dg::kFlagsLine, 7);
    Got g = fetch(shape_of(dg::kTipfalt), 0);
    if (!all_there({&g}, info)) return false;
    Collected c;
    collect(g, c);
    std::int32_t code = 0;
    const std::vector<const Place*> places = c.computed_of("TIPO");
    bool known = false;
    if (g.present() && !places.empty()) {
      IntField f(10);
      const Place& p = *places.front();
      if (f.add(*p.slot, p.text) == Problem::None)
        if (const std::optional<Answer> a = f.first()) {
          code = a->integer;
          known = true;
        }
    }
    int option = known ? dg::option_of_code(code) : 0;
    if (g.present() && option == 0) {
      // No option gives this code: the record that follows tells the screen of details.
      const TextLine* next = peek(0);
      int nearest = 1;
      if (next != nullptr && next->text.starts_with(shape_of(dg::kVel0).label)) nearest = 6;
      if (next != nullptr && next->text.starts_with(shape_of(dg::kAng0).label)) nearest = 7;
      if (nearest < 6 && known) nearest = std::clamp(code, 0, 4) + 1;
      option = nearest;
      rep_.error(g.lines[0].number, places.empty() ? 1 : places.front()->slot->column,
                 what(*g.shape, 0) + ": nenhuma opcao da tela da o tipo de perturbacao " +
                     (places.empty() ? std::string("?") : quoted(places.front()->text)) +
                     "; a sessao marca a opcao " + std::to_string(option));
      g.diagnosed = true;
    }
    code_ = dg::code_of_option(option);
    if ((code_ == 6 || code_ == 7) && ng_ > dg::kMaxPerturbed) {
      // The program shows this screen again for a perturbation of more than 10 generators.
      rep_.error(g.lines[0].number, 1,
                 what(*g.shape, 0) + ": perturbacao inicial com NG = " + std::to_string(ng_) +
                     ", mas a tela so aceita ate " + std::to_string(dg::kMaxPerturbed) +
                     " geradores");
      stopped_ = true;
      release(nb_pending_ ? 1000 : nb_);
      sink_.cut(info);
      return false;
    }
    // A 1 under the arrow of the option.
    const Slot& flag = line_shape(dg::kFlagsLine).slots[option - 1];
    Solved s;
    s.line = &dg::kFlagsLine;
    s.fields = 7;
    s.text.assign(flag.last(), ' ');
    s.text[flag.last() - 1] = '1';
    read_back(s);
    std::int32_t chosen = -1;
    for (int k = 1; k <= dg::kOptions && chosen < 0; ++k)
      if (s.values[k - 1].i != 0) chosen = dg::code_of_option(k);
    Context ctx;
    ctx.computed = {{"TIPO", Scalar::of_int(chosen)}};
    verify(g, ctx);
    emit(info, s);
    return true;
  }

  bool time() {
    const LineInfo info = screen(dg::kTimeLine, 2);
    Got g = fetch(shape_of(dg::kTempo), 0);
    if (!all_there({&g}, info)) return false;
    Collected c;
    collect(g, c);
    const LineShape& shape = line_shape(dg::kTimeLine);
    const Slot& dt_in = shape.slots[0];
    const Slot& tif_in = shape.slots[1];
    RealField dt(dt_in.width, dt_in.decimals);
    RealField tif(tif_in.width, tif_in.decimals);
    RealField step(255, 9);  // holds the places of the print step
    std::vector<std::pair<Problem, const Place*>> dt_problems, tif_problems, step_problems;
    const std::vector<Place> none;
    const std::vector<Place>& dt_places = c.of(&dg::kTimeLine, 0) ? *c.of(&dg::kTimeLine, 0) : none;
    const std::vector<Place>& tif_places =
        c.of(&dg::kTimeLine, 1) ? *c.of(&dg::kTimeLine, 1) : none;
    for (const Place& p : dt_places)
      if (const Problem pr = dt.add(*p.slot, p.text); pr != Problem::None)
        dt_problems.push_back({pr, &p});
    for (const Place& p : tif_places)
      if (const Problem pr = tif.add(*p.slot, p.text); pr != Problem::None)
        tif_problems.push_back({pr, &p});
    const std::vector<const Place*> step_places = c.computed_of("DTIMP");
    for (const Place* p : step_places)
      if (const Problem pr = step.add(*p->slot, p->text); pr != Problem::None)
        step_problems.push_back({pr, p});

    // A DT and a TIF that the screen accepts, and whose print step the record shows.
    const auto good = [&](const Answer& d, const Answer& t, bool with_step) {
      return dg::has_print_step(d.real, t.real) &&
             (!with_step || step.fits(dg::print_step(d.real, t.real)));
    };
    std::optional<Answer> d0 = dt.first();
    std::optional<Answer> t0 = tif.first();
    std::optional<std::pair<Answer, Answer>> chosen;
    if (d0 && t0 && good(*d0, *t0, true)) chosen = {{*d0, *t0}};
    if (!chosen && dt.known() && tif.known()) {
      // The values typed may have had more decimals than the record keeps: search the values of
      // both fields that write the record, the most readable first.
      std::vector<Answer> dts;
      std::vector<Answer> tifs;
      dt.candidates(
          [&](const Answer& a) {
            dts.push_back(a);
            return dts.size() >= 3000;
          },
          60000);
      const auto take_tif = [&](const Answer& a) {
        tifs.push_back(a);
        return tifs.size() >= 300;
      };
      if (t0) tifs.push_back(*t0);
      // The print step is most often a little above TIF / 300: when TIF did not fit its record,
      // the values near 300 times the print step shown come first.
      if (const std::optional<double> s = step.shown())
        for (const double count : {300.0, 300.5, 299.5})
          tif.near(
              count * *s,
              [&](const Answer& a) {
                take_tif(a);
                return false;
              },
              60);
      tif.candidates(take_tif, 20000);
      // TIF is most often the value shown; DT, many times smaller, decides the print step.
      std::size_t budget = 1500000;
      for (std::size_t j = 0; !chosen && j < tifs.size() && budget > 0; ++j)
        for (std::size_t i = 0; i < dts.size() && budget > 0; ++i, --budget)
          if (good(dts[i], tifs[j], true)) {
            chosen = {{dts[i], tifs[j]}};
            break;
          }
      if (!chosen && !step_places.empty() && d0 && t0 && good(*d0, *t0, false)) {
        chosen = {{*d0, *t0}};
        const Place& p = *step_places.front();
        g.diagnosed = true;
        rep_.error(p.line(), p.slot->column,
                   what(*g.shape, 0) + ": passo de impressao " + quoted(p.text) +
                       " que nenhum DT e TIF destes campos da; a sessao digita DT " +
                       quoted(d0->text) + " e TIF " + quoted(t0->text));
      }
    }
    if (!chosen) {
      // No value of DT and TIF in the record gives a print step (a DT of zero or less, a TIF too
      // large for it): the nearest the screen accepts.
      Answer d = d0 ? *d0 : dt.nearest().value_or(Answer{"0.001", 0.001, 0});
      Answer t = t0 ? *t0 : tif.nearest().value_or(Answer{"0.000", 0.0, 0});
      if (!dg::has_print_step(d.real, t.real)) d = Answer{"0.001", 0.001, 0};
      if (!dg::has_print_step(d.real, t.real)) t = Answer{"0.000", 0.0, 0};
      chosen = {{d, t}};
      if (g.present()) {
        g.diagnosed = true;
        rep_.error(g.lines[0].number, dt_in.column,
                   what(*g.shape, 0) +
                       ": DT e TIF que a tela nao aceita (DT deve ser positivo e "
                       "TIF/DT limitado); a sessao digita DT " +
                       quoted(d.text) + " e TIF " + quoted(t.text));
      }
    }
    for (const auto& [pr, p] : dt_problems)
      problem(pr, *p, "DT", dt_in, chosen->first, dt_places.empty() ? nullptr : &dt_places[0]);
    for (const auto& [pr, p] : tif_problems)
      problem(pr, *p, "TIF", tif_in, chosen->second, tif_places.empty() ? nullptr : &tif_places[0]);
    for (const auto& [pr, p] : step_problems) {
      g.diagnosed = true;
      rep_.error(p->line(), p->slot->column,
                 what(*g.shape, 0) + ": passo de impressao " + quoted(p->text) +
                     (pr == Problem::Disagrees
                          ? " difere do das " + columns(*step_places.front()->slot)
                          : " nao e como o programa o escreve em " + p->slot->format()) +
                     "; o programa o calcula de DT e TIF");
    }

    std::vector<std::optional<Answer>> forced = {chosen->first, chosen->second};
    Solved s = solve_line(dg::kTimeLine, 2, c, forced);
    Context ctx;
    ctx.lines = {&s};
    ctx.computed = {{"DTIMP", Scalar::of_real(dg::print_step(s.values[0].r, s.values[1].r))}};
    verify(g, ctx);
    emit(info, s);
    return true;
  }

  bool details() {
    if (code_ <= 5) {
      const LineInfo info = screen(dg::kFaultLine, 4);
      Got loc = fetch(shape_of(dg::kLocfalt), 0);
      Got empty = loc.kind == Got::End ? ended() : fetch(shape_of(dg::kEmpty), 0);
      if (!all_there({&loc, &empty}, info)) return false;
      Collected c;
      collect(loc, c);
      Solved s = solve_line(dg::kFaultLine, 4, c);
      Context ctx;
      ctx.lines = {&s};
      verify(loc, ctx);
      verify(empty, ctx);
      emit(info, s);
      return !lost(screen(dg::kGeneratorLine, 9, 1));
    }
    const std::int32_t ng = std::max(0, std::min<std::int32_t>(ng_, dg::kMaxPerturbed));
    const unsigned first = static_cast<unsigned>(std::min(ng, 7));
    const unsigned second = static_cast<unsigned>(ng > 7 ? ng - 7 : 0);
    const record::RecordDescription& label = code_ == 6 ? dg::kVel0 : dg::kAng0;
    const unsigned in_first = static_cast<unsigned>(std::min(ng, dg::kPerturbationsPerRecord));
    Got rec = fetch(shape_of(label, 1 + in_first), 0);
    Got more;
    if (ng > dg::kPerturbationsPerRecord)
      more = rec.kind == Got::End
                 ? ended()
                 : fetch(shape_of(dg::kPerturbationMore,
                                  static_cast<unsigned>(ng - dg::kPerturbationsPerRecord)),
                         0);
    const LineInfo info1 = screen(dg::kFirstBlockLine, first);
    if (ng > dg::kPerturbationsPerRecord) {
      if (!all_there({&rec, &more}, info1)) return false;
    } else if (!all_there({&rec}, info1)) {
      return false;
    }
    Collected c;
    collect(rec, c);
    collect(more, c);
    Solved s1 = solve_line(dg::kFirstBlockLine, first, c);
    Solved s2;
    if (second > 0) s2 = solve_line(dg::kSecondBlockLine, second, c);
    Context ctx;
    ctx.lines = {&s1, &s2};
    verify(rec, ctx);
    verify(more, ctx);
    emit(info1, s1);
    if (second > 0) emit(screen(dg::kSecondBlockLine, second), s2);
    return !lost(screen(dg::kGeneratorLine, 9, 1));
  }

  // ------------------------------------------------------------------------------------------
  // The network: bus and branch records, each compared with the line of the power-flow file it
  // copies.

  struct NetworkKind {
    const record::RecordDescription* record;
    const record::LineDescription* line;
  };

  // Reads the next power-flow line by `reader`; false, with `why` and `column`, when the file ends
  // there or a field does not convert (the run would end there).
  bool network_line(NetworkLine& reader, TextLine& line, std::string& why, unsigned& column) {
    if (!din_.next(line)) {
      why = "termina antes da linha " + std::to_string(din_.read() + 1);
      line.number = din_.read() + 1;
      column = 1;
      return false;
    }
    din_.count();
    column = reader.read(line.text);
    if (column != 0) {
      why = "tem na linha " + std::to_string(line.number) + ", coluna " + std::to_string(column) +
            ", um campo que nao se le como numero";
      return false;
    }
    return true;
  }

  // The bus (or branch) records numbered from `first`, `count` of them, or as many as the file
  // holds when the count is not known (`counted`); returns how many were there.
  std::int32_t network(const NetworkKind& kind, std::int32_t first, std::int32_t count,
                       bool counted, NetworkLine& reader) {
    const RecordShape& shape = shape_of(*kind.record);
    // For each field item of the record: -1 its own (label, index), else the line's item.
    std::vector<int> source;
    {
      const record::LineDescription& L = *kind.line;
      for (const Slot& slot : shape.slots) {
        const record::RecordField& f = kind.record->fields[slot.field];
        if (f.origin != Origin::PowerFlow) {
          source.push_back(-1);
          continue;
        }
        source.push_back(static_cast<int>(record::items_before(L.fields, f.index)) + slot.part);
      }
    }
    std::vector<Scalar> values(shape.slots.size());
    std::int32_t n = 0;
    for (std::int32_t k = first; counted || k < first + count; ++k) {
      const TextLine* front = peek(0);
      if (counted && (front == nullptr || !strong(shape, 0, *front, k))) break;
      TextLine din_line;
      std::string why;
      unsigned column = 0;
      const bool din_ok = network_line(reader, din_line, why, column);
      if (front == nullptr) {
        // The file ends here: as the run does when the power-flow file cannot give this line.
        if (din_ok) {
          din_.give_back(std::move(din_line));
          stop(screen(dg::kGeneratorLine, 9, 1), false,
               std::string("antes do ") + what(shape, k) + ", que " + names_.din_file +
                   " da na linha " + std::to_string(din_.read()));
        } else {
          stop(
              screen(dg::kGeneratorLine, 9, 1), true,
              std::string("onde ") + names_.din_file + " " + why + " (como na execucao que o fez)");
        }
        return n;
      }
      Got g = fetch(shape, k);
      if (g.kind == Got::End) {  // after lines passed over as extra
        stop(screen(dg::kGeneratorLine, 9, 1), !din_ok);
        return n;
      }
      ++n;
      if (!din_ok) {
        if (!din_failed_) {
          din_failed_ = true;
          rep_.error(g.present() ? g.lines[0].number : last_line_ + 1, 1,
                     what(shape, k) + ": " + names_.din_file + " " + why +
                         ", e a execucao terminaria ali, sem este registro");
        }
        continue;
      }
      if (!g.present()) continue;
      for (std::size_t i = 0; i < shape.slots.size(); ++i) {
        const Slot& slot = shape.slots[i];
        const record::RecordField& f = kind.record->fields[slot.field];
        values[i] = source[i] >= 0 ? reader.values()[static_cast<std::size_t>(source[i])]
                    : f.origin == Origin::Label ? Scalar::of_text(f.label)
                                                : Scalar::of_int(k);
      }
      write_statement(kind.record->layout, values, records_);
      const TextLine& l = g.lines[0];
      if (!l.cut() && l.text == records_[0]) continue;
      ++network_differences_;
      if (network_differences_ > 1 || g.diagnosed) continue;
      first_network_difference_ = l.number;
      std::size_t col = 0;
      const std::string& want = records_[0];
      while (col < l.text.size() && col < want.size() && l.text[col] == want[col]) ++col;
      std::string m = what(shape, k) + " difere da linha " + std::to_string(din_line.number) +
                      " de " + names_.din_file;
      bool named = false;
      for (std::size_t i = 0; i < shape.slots.size(); ++i) {
        const Slot& slot = shape.slots[i];
        if (col + 1 < slot.column || col + 1 > slot.last()) continue;
        const std::string found(slot_text(l.text, slot, scratch_));
        m += ": " +
             (source[i] >= 0 ? std::string(reader.name(static_cast<std::size_t>(source[i])))
                             : std::string("o numero")) +
             " = " + quoted(found) + " nas " + columns(slot) + ", a linha da " +
             quoted(want.substr(slot.column - 1, slot.width));
        col = slot.column - 1u;
        named = true;
        break;
      }
      if (!named)
        m += ": a coluna " + std::to_string(col + 1) +
             (col < want.size() ? " deveria ser " + quoted(want.substr(col, 1))
                                : std::string(" esta alem do fim do registro"));
      rep_.error(l.number, static_cast<unsigned>(col + 1), m);
    }
    return n;
  }

  bool network_transfer() {
    NetworkLine bus(dg::kBusLine);
    NetworkLine branch(dg::kBranchLine);
    const NetworkKind buses{&dg::kBarra, &dg::kBusLine};
    const NetworkKind branches{&dg::kRamo, &dg::kBranchLine};
    if (nb_pending_) {
      // NB did not fit "dimsist": it is the number of bus records, when that does not fit either.
      const std::int32_t b = network(buses, 1, 0, true, bus);
      if (stopped_) return false;
      std::int32_t nb = b >= 1000 ? b : b == 0 ? -100 : b;
      if (peek(0) == nullptr) {
        // The file ends after them: the power-flow file may end the run there.
        TextLine l;
        std::string why;
        unsigned column = 0;
        const std::int64_t before = din_.read();
        const bool more = network_line(bus, l, why, column);
        if (din_.read() > before) din_.give_back(std::move(l));  // read again by the transfer
        if (!more && !(b >= 1000 && nl_ <= 0 && ng_ <= 0)) nb = std::max(b + 1, 1000);
      }
      if (nb == b && b > 0 && b < 1000) {
        const std::vector<Place>* p = size_collected_->of(&dg::kSizeLine, 0);
        size_got_.diagnosed = true;
        rep_.error(size_got_.lines[0].number, p->front().slot->column,
                   "registro 'dimsist': NB em asteriscos (acima de 999 ou abaixo de -99), mas o "
                   "arquivo tem " +
                       std::to_string(b) + " registros 'barra'; a sessao digita NB " +
                       std::to_string(b));
      }
      nb_pending_ = false;
      nb_ = nb;
      release(nb);
      if (nb > b) {
        network(buses, b + 1, nb - b, false, bus);  // the file's end, where the din ends the run
        return false;
      }
    } else if (nb_ > 0) {
      network(buses, 1, nb_, false, bus);
      if (stopped_) return false;
    }
    if (nl_ > 0) network(branches, 1, nl_, false, branch);
    if (network_differences_ > 1)
      rep_.error(first_network_difference_, 1,
                 "ao todo, " + std::to_string(network_differences_) +
                     " registros 'barra' e 'ramo' diferem das linhas de " + names_.din_file);
    return !stopped_;
  }

  // ------------------------------------------------------------------------------------------
  // The generators.

  bool generator(std::int32_t i) {
    const LineInfo info = screen(dg::kGeneratorLine, 9, i);
    if (lost(info)) return false;
    Got maq = fetch(shape_of(dg::kMaq), i);
    if (maq.kind == Got::End) return all_there({&maq}, info);
    Collected c;
    collect(maq, c);
    Solved s = solve_line(dg::kGeneratorLine, 9, c);
    const std::int32_t t = s.values[1].i;
    Got rv, co;
    const bool regulator = t != 0 && t != 2 && t != 3;
    if (regulator) {
      rv = fetch(shape_of(dg::kRv), 0);
      co = rv.kind == Got::End ? ended() : fetch(shape_of(dg::kCo), 0);
    }
    Context ctx;
    ctx.index = i;
    ctx.lines = {&s};
    verify(maq, ctx);
    verify(rv, ctx);
    verify(co, ctx);
    if (regulator ? !all_there({&maq, &rv, &co}, info) : !all_there({&maq}, info)) return false;
    emit(info, s);
    if (t == 0 || t == 2) return true;
    if (t == 3 && !model3()) return false;
    return excitation(i) && stabiliser(i);
  }

  bool model3() {
    const LineInfo info = screen(dg::kModel3Line, 6);
    if (lost(info)) return false;
    Got rec = fetch(shape_of(dg::kModel3), 0);
    Got rv = rec.kind == Got::End ? ended() : fetch(shape_of(dg::kRv), 0);
    Got co = rv.kind == Got::End ? ended() : fetch(shape_of(dg::kCo), 0);
    if (!all_there({&rec, &rv, &co}, info)) return false;
    Collected c;
    collect(rec, c);
    Solved s = solve_line(dg::kModel3Line, 6, c);
    Context ctx;
    ctx.lines = {&s};
    verify(rec, ctx);
    verify(rv, ctx);
    verify(co, ctx);
    emit(info, s);
    return true;
  }

  bool excitation(std::int32_t i) {
    const LineInfo info1 = screen(dg::kExcitationLine1, 9, i);
    if (lost(info1)) return false;
    // BX of line 1 opens the second record, TM3 and TM4 of line 2 the third.
    Got e1 = fetch(shape_of(dg::kExc1), i);
    Got e2 = e1.kind == Got::End ? ended() : fetch(shape_of(dg::kExc2), 0);
    Got e3 = e2.kind == Got::End ? ended() : fetch(shape_of(dg::kExc3), 0);
    Collected c;
    collect(e1, c);
    collect(e2, c);
    collect(e3, c);
    Solved s1 = solve_line(dg::kExcitationLine1, 9, c);
    Solved s2 = solve_line(dg::kExcitationLine2, 9, c);
    Solved s3 = solve_line(dg::kExcitationLine3, 3, c);
    Context ctx;
    ctx.index = i;
    ctx.lines = {&s1, &s2, &s3};
    verify(e1, ctx);
    verify(e2, ctx);
    verify(e3, ctx);
    if (!all_there({&e1}, info1)) return false;
    emit(info1, s1);
    last_unknown_ = s1.unknown;
    const LineInfo info2 = screen(dg::kExcitationLine2, 9, i);
    if (!all_there({&e2}, info2)) return false;
    emit(info2, s2);
    last_unknown_ = s2.unknown;
    const LineInfo info3 = screen(dg::kExcitationLine3, 3, i);
    if (!all_there({&e3}, info3)) return false;
    emit(info3, s3);
    last_unknown_.clear();
    return true;
  }

  // Which screen a stabiliser with `stages` stages and zeros of type `zeros` gets, if any.
  static const record::LineDescription* parameter_line(bool speed, std::int32_t stages,
                                                       std::int32_t zeros) {
    if (stages == 1) return speed ? &dg::kSpeedOneStageLine : &dg::kPowerOneStageLine;
    if (stages == 2 && zeros == 0) return speed ? &dg::kSpeedRealLine : &dg::kPowerRealLine;
    if (stages == 2 && zeros == 1) return speed ? &dg::kSpeedComplexLine : &dg::kPowerComplexLine;
    return nullptr;
  }
  static const record::RecordDescription* parameter_record(bool speed, std::int32_t stages,
                                                           std::int32_t zeros) {
    if (stages == 0) return speed ? &dg::kSpeedAbsent : &dg::kPowerAbsent;
    if (stages == 1) return speed ? &dg::kSpeedOneStage : &dg::kPowerOneStage;
    if (stages == 2 && zeros == 0) return speed ? &dg::kSpeedReal : &dg::kPowerReal;
    if (stages == 2 && zeros == 1) return speed ? &dg::kSpeedComplex : &dg::kPowerComplex;
    return nullptr;
  }

  bool stabiliser(std::int32_t i) {
    const LineInfo info = screen(dg::kTopologyLine, 6, i);
    if (lost(info)) return false;
    Got esp = fetch(shape_of(dg::kEsp), i);
    if (esp.kind == Got::End) return all_there({&esp}, info);
    Collected c;
    collect(esp, c);
    Solved topology = solve_line(dg::kTopologyLine, 6, c);
    const std::int32_t nllw = topology.values[0].i;
    const std::int32_t nllp = topology.values[1].i;
    const std::int32_t izw = topology.values[2].i;
    const std::int32_t izp = topology.values[3].i;
    Context ctx;
    ctx.index = i;
    ctx.lines = {&topology};
    verify(esp, ctx);

    // The records written before the next typed line belong to the line before them: an absent
    // stabiliser's record of zeros to the topology line or to the other stabiliser's line.
    const LineInfo* pending_info = &info;
    const Solved* pending = &topology;
    std::vector<const Got*> pending_records{&esp};
    LineInfo speed_info, power_info;
    Solved speed, power;
    std::array<Got, 2> gots;  // one record per stabiliser
    std::size_t used = 0;

    const auto handle = [&](bool is_speed, std::int32_t stages, std::int32_t zeros,
                            LineInfo& line_info, Solved& solved) -> bool {
      const record::RecordDescription* rec = parameter_record(is_speed, stages, zeros);
      if (rec == nullptr) return true;  // no screen and no record
      const record::LineDescription* line = parameter_line(is_speed, stages, zeros);
      if (line == nullptr) {
        // Absent: a record of zeros, written right after the last typed line.
        Got& g = gots[used++];
        g = fetch(shape_of(*rec), 0);
        pending_records.push_back(&g);
        Context zeros_ctx;
        verify(g, zeros_ctx);
        return true;
      }
      // A parameter screen: the line before it, with its records, is complete.
      if (!all_there(pending_records, *pending_info)) return false;
      emit(*pending_info, *pending);
      const unsigned fields = static_cast<unsigned>(line->fields.size());
      line_info = screen(*line, fields, i);
      if (lost(line_info)) return false;
      Got& g = gots[used++];
      g = fetch(shape_of(*rec), 0);
      Collected pc;
      collect(g, pc);
      solved = solve_line(*line, fields, pc);
      Context pctx;
      pctx.lines = {&solved};
      verify(g, pctx);
      pending_info = &line_info;
      pending = &solved;
      pending_records = {&g};
      return true;
    };
    if (!handle(true, nllw, izw, speed_info, speed)) return false;
    if (!handle(false, nllp, izp, power_info, power)) return false;
    if (!all_there(pending_records, *pending_info)) return false;
    emit(*pending_info, *pending);
    return true;
  }

  // ------------------------------------------------------------------------------------------

  LineSource& dad_;
  PowerFlow din_;
  const Names& names_;
  Sink& sink_;
  Reporter& rep_;

  std::deque<Ahead> ahead_;
  bool dad_done_ = false;
  std::int64_t last_line_ = 0;
  int missing_run_ = 0;
  bool stopped_ = false;
  std::vector<std::string_view> last_unknown_;

  bool holding_ = false;
  std::vector<std::pair<LineInfo, std::string>> held_;
  std::size_t size_held_ = std::string::npos;
  Got size_got_;
  std::unique_ptr<Collected> size_collected_;
  Solved size_;

  std::int32_t nb_ = 0, ng_ = 0, nl_ = 0, code_ = 0;
  bool nb_pending_ = false;
  bool din_failed_ = false;
  std::int64_t network_differences_ = 0;
  std::int64_t first_network_difference_ = 0;

  std::string scratch_;
  std::vector<std::string> records_;
  const std::string empty_;
};

void Recovery::run() {
  LineInfo pause;
  pause.kind = LineInfo::Kind::Pause;
  sink_.line(pause, "");
  sink_.line(pause, "");
  LineInfo name;
  name.kind = LineInfo::Kind::PowerFlowName;
  sink_.line(name, names_.power_flow);
  name.kind = LineInfo::Kind::DataName;
  sink_.line(name, names_.data);
  if (title() && size() && disturbance() && time() && details() && network_transfer()) {
    const std::int32_t passes = ng_;  // fixed before the first pass
    for (std::int32_t i = 1; i <= passes; ++i)
      if (!generator(i)) break;
  }
  release(nb_pending_ ? 1000 : nb_);
  if (!stopped_) {
    // What the run never writes.
    if (const TextLine* l = peek(0)) {
      const std::int64_t first = l->number;
      std::int64_t count = static_cast<std::int64_t>(ahead_.size());
      ahead_.clear();
      TextLine rest;
      while (dad_.next(rest)) ++count;
      rep_.error(first, 1,
                 count == 1 ? std::string("linha a mais depois do ultimo registro da sessao")
                            : std::to_string(count) +
                                  " linhas a mais depois do ultimo registro da sessao");
    }
  }
  sink_.finish();
}

}  // namespace

void recover(LineSource& dad, LineSource& din, const Names& names, Sink& sink, Reporter& rep) {
  Recovery(dad, din, names, sink, rep).run();
}

}  // namespace kolven::answers
