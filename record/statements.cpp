// Output and input statements: a layout walked, or run by its flat plan, over a value or target
// list. Both ways take each value through the same cursor and convert it with the same function,
// so a value meets one dispatch on its kind whichever way its record is built. Columns count from
// 1 throughout, as in the records.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "record/convert.hpp"
#include "record/place.hpp"
#include "record/record.hpp"
#include "record/statement.hpp"
#include "record/streams.hpp"

namespace kolven::record {
namespace {

// ---------------------------------------------------------------------------------------------
// Value lists.

bool is_array(Out::Tag t) {
  return t >= Out::Tag::Ints;
}
bool is_array(In::Tag t) {
  return t >= In::Tag::Reals;
}

// Walks a value list (Out) or target list (In) one scalar at a time: a complex gives two reals,
// an array its elements. The list has been checked against the layout (when the program was built,
// or by kinds_fit), so each entry is of the kind its field takes.
template <class V>
class Cursor {
 public:
  explicit Cursor(std::span<const V> list) : it_(list.data()), end_(list.data() + list.size()) {}

  bool more() {
    while (it_ != end_ && is_array(it_->tag()) && index_ >= it_->count()) advance();
    return it_ != end_;
  }

 protected:
  void advance() {
    ++it_;
    index_ = 0;
  }
  // Whether the entry is a complex whose real part is next; moves on to its imaginary part.
  bool real_part() {
    if (index_ != 0) return false;
    index_ = 1;
    return true;
  }

  const V* it_;
  const V* end_;
  std::size_t index_ = 0;
};

class OutCursor : public Cursor<Out> {
 public:
  using Cursor::Cursor;

  std::int32_t next_int() {
    if (it_->tag() == Out::Tag::Ints) return it_->int_at(index_++);
    const std::int32_t v = it_->int_value();
    advance();
    return v;
  }

  double next_real() {
    switch (it_->tag()) {
      case Out::Tag::Complex: {
        const Complex c = it_->complex_value();
        if (real_part()) return c.re;
        advance();
        return c.im;
      }
      case Out::Tag::Reals:
        return it_->real_at(index_++);
      default: {
        const double v = it_->real_value();
        advance();
        return v;
      }
    }
  }

  std::string_view next_text() {
    if (it_->tag() == Out::Tag::Texts) return it_->text_at(index_++);
    const std::string_view v = it_->text_value();
    advance();
    return v;
  }
};

class InCursor : public Cursor<In> {
 public:
  using Cursor::Cursor;

  std::int32_t& next_int() {
    std::int32_t& v = it_->int_ref();
    advance();
    return v;
  }

  double& next_real() {
    switch (it_->tag()) {
      case In::Tag::Complex: {
        Complex& c = it_->complex_ref();
        if (real_part()) return c.re;
        advance();
        return c.im;
      }
      case In::Tag::Reals:
        return it_->real_at(index_++);
      default: {
        double& v = it_->real_at(0);
        advance();
        return v;
      }
    }
  }

  std::span<char> next_text() {
    if (it_->tag() == In::Tag::Texts) return it_->text_at(index_++);
    const std::span<char> v = it_->text_at(0);
    advance();
    return v;
  }
};

// The kind of field item that an entry of a list takes.
Op op_of(Out::Tag t) {
  switch (t) {
    case Out::Tag::Int:
    case Out::Tag::Ints:
      return Op::Int;
    case Out::Tag::Text:
    case Out::Tag::Texts:
      return Op::Text;
    default:
      return Op::Real;
  }
}
Op op_of(In::Tag t) {
  switch (t) {
    case In::Tag::Int:
      return Op::Int;
    case In::Tag::Text:
    case In::Tag::Texts:
      return Op::Text;
    default:
      return Op::Real;
  }
}

// Follows a list built at run time through a walk of its layout and tells whether every field
// item meets an entry of its kind.
template <class V>
class KindChecker {
 public:
  explicit KindChecker(std::span<const V> list)
      : it_(list.data()), end_(list.data() + list.size()) {}

  bool more() {
    while (ok_ && it_ != end_ && is_array(it_->tag()) && index_ >= it_->count()) advance();
    return ok_ && it_ != end_;
  }
  void field(const Item& it) {
    if (it.op != op_of(it_->tag())) {
      ok_ = false;
      return;
    }
    const bool pair = it_->tag() == V::Tag::Complex;
    if (is_array(it_->tag())) {
      ++index_;
    } else if (pair && index_ == 0) {
      index_ = 1;
    } else {
      advance();
    }
  }
  void literal(std::string_view) {}
  void skip(unsigned) {}
  void column(unsigned) {}
  void slash() {}
  void dollar() {}
  void revert() {}

  bool ok() const { return ok_; }

 private:
  void advance() {
    ++it_;
    index_ = 0;
  }

  const V* it_;
  const V* end_;
  std::size_t index_ = 0;
  bool ok_ = true;
};

template <class V>
bool kinds_fit(const Layout& layout, std::span<const V> list) {
  KindChecker<V> c(list);
  walk(layout, c);
  return c.ok();
}

// A value or target list built at run time whose kinds do not match its layout is a fault of the
// program, never of its input: it stops at once, naming the layout.
[[noreturn]] void mismatch(const Layout& layout) {
  std::fprintf(stderr,
               "kolven: internal error: layout %.*s: a value of another kind than its field\n",
               static_cast<int>(layout.text.size()), layout.text.data());
  std::abort();
}

// Whether a value list (Out) or target list (In) has a single value for every field of the
// layout's flat plan: no array, a complex counting for two.
template <class V>
bool fits_plan(const Layout& l, std::span<const V> list) {
  if (!l.has_plan) return false;
  std::size_t slots = 0;
  for (const V& v : list) {
    if (is_array(v.tag())) return false;
    slots += v.tag() == V::Tag::Complex ? 2 : 1;
  }
  return slots == l.plan.fields;
}

// ---------------------------------------------------------------------------------------------
// Output.

// The next value, turned into the `width` characters of its field at `out`.
inline void put_field(OutCursor& values, Op op, unsigned width, unsigned decimals, char* out) {
  switch (op) {
    case Op::Int:
      return format_int(out, width, values.next_int());
    case Op::Real:
      return format_real(out, width, decimals, values.next_real());
    default:
      return format_text(out, width, values.next_text());
  }
}

// Builds the records of one output statement at the end of a buffer, item by item, each ended by
// its record end; or, with `extents`, one after the other without record ends, `extents` taking
// where each one stands.
class Writer {
 public:
  using Extents = std::vector<std::pair<std::size_t, std::size_t>>;
  Writer(detail::Buffer& b, OutCursor& values, Extents* extents = nullptr)
      : b_(b), values_(values), extents_(extents) {
    begin();
  }

  bool more() { return values_.more(); }

  void field(const Item& it) {
    if (it.op == Op::Text && it.width == 0) {
      // A bare A: as wide as its text.
      const std::string_view v = values_.next_text();
      format_text(reserve(v.size()), static_cast<unsigned>(v.size()), v);
      return;
    }
    put_field(values_, it.op, it.width, it.decimals, reserve(it.width));
  }
  void literal(std::string_view text) {
    if (!text.empty()) std::memcpy(reserve(text.size()), text.data(), text.size());
  }
  void skip(unsigned n) { column_ += n; }
  void column(unsigned c) { column_ = c; }
  void slash() { next(); }
  void dollar() { dollar_ = true; }
  void revert() { next(); }

  // Ends the last record of the statement; true when it is marked by $.
  bool finish() {
    end_record();
    return dollar_;
  }

 private:
  void begin() {
    start_ = b_.size();
    column_ = 1;
    dollar_ = false;
  }
  void end_record() {
    if (extents_ != nullptr) {
      extents_->emplace_back(start_, b_.size());
    } else if (!dollar_) {
      b_.append("\r\n", 2);
    }
  }
  void next() {
    end_record();
    begin();
  }

  // The `n` columns from the current one, ready to be overwritten; the columns that X or T passed
  // over on the way become blanks. The record length becomes at least the last of them.
  char* reserve(std::size_t n) {
    const std::size_t at = start_ + column_ - 1;
    detail::Buffer& b = b_;
    if (n == 0) return b.data();  // an empty text places nothing: the record keeps its length
    if (b.size() < at) b.append(at - b.size(), ' ');
    if (b.size() < at + n) b.resize(at + n);
    column_ += n;
    return b.data() + at;
  }

  detail::Buffer& b_;
  OutCursor& values_;
  Extents* extents_;
  std::size_t start_ = 0;
  std::size_t column_ = 1;
  bool dollar_ = false;
};

// One record by the layout's flat plan: every field and literal straight into its columns.
void write_planned(detail::OutputStream& s, const Layout& l, OutCursor& values) {
  const Plan& p = l.plan;
  detail::Buffer& b = s.buffer;
  const std::size_t start = b.size();
  b.resize(start + p.length + 2);
  char* const record = b.data() + start - 1;  // record[c] is column c
  if (p.gaps) std::memset(record + 1, ' ', p.length);
  for (const Step *st = p.steps, *end = p.steps + p.size; st != end; ++st) {
    char* const out = record + st->column;
    if (st->op == Op::Literal) {
      std::memcpy(out, l.text.data() + st->link, st->width);
    } else {
      put_field(values, st->op, st->width, st->decimals, out);
    }
  }
  if (p.dollar) {
    b.resize(start + p.length);
  } else {
    record[p.length + 1] = '\r';
    record[p.length + 2] = '\n';
  }
  s.line_open = p.dollar;
}

// ---------------------------------------------------------------------------------------------
// Input.

// The position of the first comma in `f`, or its size: eight columns at a time.
std::size_t find_comma(std::string_view f) {
  constexpr std::uint64_t ones = 0x0101010101010101u;
  std::size_t i = 0;
  for (; i + 8 <= f.size(); i += 8) {
    std::uint64_t x;
    std::memcpy(&x, f.data() + i, 8);
    x ^= ones * ',';
    const std::uint64_t zero = (x - ones) & ~x & (ones << 7);  // a high bit where a byte was ','
    if (zero != 0) return i + static_cast<std::size_t>(std::countr_zero(zero)) / 8;
  }
  while (i < f.size() && f[i] != ',') ++i;
  return i;
}

// The columns of a field of `width` from `column` that lie inside the record.
inline std::string_view columns_of(std::string_view record, std::size_t column, std::size_t width) {
  return column <= record.size() ? record.substr(column - 1, width) : std::string_view();
}

// The field's characters converted into the next target; false when they do not convert.
inline bool take_field(InCursor& targets, Op op, unsigned width, unsigned decimals,
                       std::string_view field) {
  switch (op) {
    case Op::Int:
      return scan_int(field, targets.next_int());
    case Op::Real:
      return scan_real(field, decimals, targets.next_real());
    default:
      scan_text(field, width, targets.next_text());
      return true;
  }
}

// Cuts the records of one input statement into fields, item by item. On a stream, every record
// the statement needs is read from it and a field that does not convert ends the run; on a record
// held in memory, the statement stops at such a field, or where a further record would be needed.
class Reader {
 public:
  Reader(detail::InputStream& s, InStream stream, InCursor& targets)
      : s_(&s), stream_(stream), targets_(targets) {
    next();
  }
  Reader(std::string_view record, InCursor& targets)
      : s_(nullptr), stream_(InStream::Console), targets_(targets), record_(record) {}

  bool more() { return !stopped_ && targets_.more(); }

  void field(const Item& it) {
    ++fields_;
    if (it.op == Op::Text) {
      const std::span<char> target = targets_.next_text();
      const unsigned width = it.width != 0 ? it.width : static_cast<unsigned>(target.size());
      scan_text(columns_of(record_, column_, width), width, target);
      column_ += width;
      return;
    }
    const std::size_t first = column_;
    std::string_view f = columns_of(record_, column_, it.width);
    const std::size_t comma = find_comma(f);
    if (comma < f.size()) {
      // A comma ends a numeric field early; the next field starts right after it.
      f = f.substr(0, comma);
      column_ += comma + 1;
    } else {
      column_ += it.width;
    }
    if (take_field(targets_, it.op, it.width, it.decimals, f)) return;
    if (s_ != nullptr) {
      detail::field_failed(static_cast<unsigned>(first), it.width, fields_ - 1);
      fatal_error(kConversionError, stream_);
    }
    failure_.column = static_cast<unsigned>(first);
    failure_.item = it;
    failure_.target = fields_ - 1;
    stopped_ = true;
  }
  void literal(std::string_view text) { column_ += text.size(); }
  void skip(unsigned n) { column_ += n; }
  void column(unsigned c) { column_ = c; }
  void slash() { next(); }
  void dollar() {}
  void revert() { next(); }

  const FieldFailure& failure() const { return failure_; }

 private:
  void next() {
    if (s_ == nullptr) {
      stopped_ = true;
      return;
    }
    if (!s_->next(record_)) fatal_error(kEndOfFile, stream_);
    detail::record_taken(stream_, record_);
    column_ = 1;
  }

  detail::InputStream* s_;
  InStream stream_;
  InCursor& targets_;
  std::string_view record_;
  std::size_t column_ = 1;
  bool stopped_ = false;
  std::size_t fields_ = 0;  // fields read so far
  FieldFailure failure_;
};

// The walk of the layout over a record held in memory.
FieldFailure read_walked(const Layout& layout, std::string_view record,
                         std::span<const In> targets) {
  InCursor cursor(targets);
  Reader r(record, cursor);
  walk(layout, r);
  return r.failure();
}

// One record by the layout's flat plan; false when a field does not convert.
bool read_planned(const Layout& l, std::string_view record, std::span<const In> targets) {
  const Plan& p = l.plan;
  // A comma ends a numeric field early and moves every later field: such a record is walked.
  const std::size_t covered = record.size() < p.length ? record.size() : p.length;
  if (find_comma(record.substr(0, covered)) < covered)
    return read_walked(l, record, targets).column == 0;
  InCursor cursor(targets);
  for (const Step *st = p.steps, *end = p.steps + p.size; st != end; ++st) {
    if (st->op == Op::Literal) continue;  // a literal's columns are passed over
    if (!take_field(cursor, st->op, st->width, st->decimals,
                    columns_of(record, st->column, st->width)))
      return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Streams.

// Data-file records gather in the buffer up to this size before they are handed over.
constexpr std::size_t kFlushThreshold = 1 << 16;

// The end of an output statement: console records are on the screen (after every data-file
// record before them), and the records of the statement count as whole from now on. They are
// marked after the hand-over, so that a data-file record refused there ends the run before the
// console shows what the statement put after it.
void statement_done(OutStream stream, detail::OutputStream& s) {
  if (stream == OutStream::Console || s.buffer.size() >= kFlushThreshold) s.flush();
  detail::mark_whole_records();
}

detail::OutputStream& output_for(OutStream stream) {
  detail::OutputStream& s = detail::output(static_cast<int>(stream));
  if (!s.is_open) fatal_error(kWriteError, stream);
  // A file that could be opened for reading only takes no record.
  if (s.read_only) fatal_error(kReadOnlyFile, stream);
  return s;
}

detail::InputStream& input_for(InStream stream) {
  detail::InputStream& s = detail::input(static_cast<int>(stream));
  if (!s.is_open) fatal_error(kReadError, stream);
  // What the user is asked for, and every record completed so far, is out before the program
  // waits for the typed line.
  if (stream == InStream::Console) detail::hand_over_output();
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Statements whose lists were checked when the program was built.

namespace detail {

void write_checked(OutStream stream, const Layout& layout, std::span<const Out> values) {
  OutputStream& s = output_for(stream);
  OutCursor cursor(values);
  if (fits_plan(layout, values)) {
    write_planned(s, layout, cursor);
  } else {
    Writer w(s.buffer, cursor);
    walk(layout, w);
    s.line_open = w.finish();
  }
  statement_done(stream, s);
}

void read_checked(InStream stream, const Layout& layout, std::span<const In> targets,
                  const LineDescription* line) {
  InputStream& s = input_for(stream);
  reading(stream, line);
  if (fits_plan(layout, targets)) {
    std::string_view record;
    if (!s.next(record)) fatal_error(kEndOfFile, stream);
    record_taken(stream, record);
    if (!read_planned(layout, record, targets)) {
      // The walk of the same record tells which field did not convert.
      const FieldFailure f = read_walked(layout, record, targets);
      field_failed(f.column, f.item.width, f.target);
      fatal_error(kConversionError, stream);
    }
  } else {
    InCursor cursor(targets);
    Reader r(s, stream, cursor);
    walk(layout, r);
  }
  done_reading();
}

// ---------------------------------------------------------------------------------------------
// The transfer: a line read and written again as a record, its fields in written form passed on.

// What a transfer does with each line, worked out once from the plans of the two layouts: the
// record with its literals and labels in place, where the values the statement passes go, the
// runs of columns copied from the line as they stand, and every field of the line with the field
// of the record it fills.
struct TransferProgram {
  bool by_plans = false;  // false: each line is read into values and the record written from them
  std::uint16_t line_length = 0;
  std::string record;  // the record's columns before any value of the line or passed
  bool dollar = false;
  struct Passed {
    std::uint16_t column;
    Op op;
    std::uint8_t decimals;
    std::uint16_t width;
    std::uint16_t own;  // the value in the record's own list
  };
  std::vector<Passed> passed;
  struct Copy {
    std::uint16_t from;  // column of the line
    std::uint16_t to;    // column of the record
    std::uint16_t length;
  };
  std::vector<Copy> copies;
  struct Field {
    std::uint16_t column;  // in the line
    std::uint16_t width;
    Op op;
    std::uint8_t decimals;
    bool copied;               // the record field has the same width and form: copied above
    std::uint16_t out_column;  // the record field it fills, 0 for none
    std::uint16_t bits;        // its columns among the 16 that end with it (written_form)
    std::uint16_t point;       // an F field: the column bit of its point
    std::uint16_t out_width;
    std::uint8_t out_decimals;
  };
  std::vector<Field> fields;
};

namespace {

// Lines longer than this, or records, are transferred through values.
constexpr std::size_t kTransferColumns = 240;
// Field items a transferred line may hold.
constexpr std::size_t kMaxTransferItems = 64;

TransferProgram* make_program(const Layout& line_layout, const Layout& layout,
                              std::span<const Out> own, std::span<const bool> fixed,
                              std::span<const std::int16_t> sources) {
  auto* t = new TransferProgram;
  const Plan& in = line_layout.plan;
  const Plan& out = layout.plan;
  if (!line_layout.has_plan || !layout.has_plan || out.fields != sources.size() ||
      in.fields > kMaxTransferItems || in.length > kTransferColumns ||
      out.length > kTransferColumns)
    return t;
  std::vector<const Step*> items;
  for (const Step *st = in.steps, *end = st + in.size; st != end; ++st) {
    if (st->op == Op::Text) return t;  // power-flow lines hold numbers only
    if (st->op != Op::Literal) items.push_back(st);
  }
  t->line_length = in.length;
  t->dollar = out.dollar;
  t->record.assign(out.length, ' ');
  for (const Step* st : items)
    t->fields.push_back({st->column, st->width, st->op, st->decimals, false, 0, 0, 0, 0, 0});
  std::size_t item = 0;
  for (const Step *st = out.steps, *end = st + out.size; st != end; ++st) {
    char* const to = t->record.data() + st->column - 1;
    if (st->op == Op::Literal) {
      std::memcpy(to, layout.text.data() + st->link, st->width);
      continue;
    }
    const std::int16_t s = sources[item++];
    if (s < 0) {
      const auto k = static_cast<std::size_t>(-1 - s);
      if (fixed[k]) {
        OutCursor value(own.subspan(k, 1));
        put_field(value, st->op, st->width, st->decimals, to);
      } else {
        t->passed.push_back(
            {st->column, st->op, st->decimals, st->width, static_cast<std::uint16_t>(k)});
      }
      continue;
    }
    TransferProgram::Field& f = t->fields[static_cast<std::size_t>(s)];
    if (f.out_column != 0 || st->op == Op::Text || f.op != st->op) return t;
    f.out_column = st->column;
    f.out_width = st->width;
    f.out_decimals = st->decimals;
    f.copied = f.width == st->width && f.decimals == st->decimals && f.width <= 16 &&
               (f.op == Op::Int || f.width >= f.decimals + 1u);
    if (!f.copied) continue;
    f.bits = static_cast<std::uint16_t>(written_form::field_bits(f.width));
    if (f.op == Op::Real) f.point = static_cast<std::uint16_t>(1u << (15 - f.decimals));
    // Runs of fields side by side in the line and in the record are copied at once.
    if (!t->copies.empty()) {
      TransferProgram::Copy& c = t->copies.back();
      if (c.from + c.length == f.column && c.to + c.length == st->column) {
        c.length = static_cast<std::uint16_t>(c.length + f.width);
        continue;
      }
    }
    t->copies.push_back({f.column, st->column, f.width});
  }
  t->by_plans = true;
  return t;
}

// The classes of the 16 columns of the line that end with field `f`'s last column (bit 15), read
// in place: the line holds at least 16 columns, and the columns in front of column 1 hold
// nothing.
inline written_form::Classes field_columns(const TransferProgram::Field& f, const char* line) {
  const unsigned end = f.column + f.width - 1u;  // the field's last column
  if (end >= 16) return written_form::classes_of(line + end - 16);
  written_form::Classes c = written_form::classes_of(line);
  const unsigned shift = 16 - end;
  c.digit = (c.digit << shift) & 0xFFFFu;
  c.zero = (c.zero << shift) & 0xFFFFu;
  c.blank = (c.blank << shift) & 0xFFFFu;
  return c;
}

// Whether field `f` of the line is in its written form.
inline bool in_written_form(const TransferProgram::Field& f, const char* line) {
  const written_form::Classes c = field_columns(f, line);
  const char* const last = line + f.column + f.width - 2;  // the field's last column
  return f.op == Op::Int ? written_form::int_in(c, last, f.bits)
                         : written_form::real_in(c, last, f.bits, f.point);
}

// The running index, as format_int writes it: in the usual field of two columns, 0 to 99 or the
// asterisks of a larger index, written in place.
inline void put_index(char* out, unsigned width, std::int32_t v) {
  if (width == 2 && v >= 0) {
    if (v < 100) {
      out[0] = v >= 10 ? static_cast<char>('0' + v / 10) : ' ';
      out[1] = static_cast<char>('0' + v % 10);
    } else {
      out[0] = out[1] = '*';
    }
    return;
  }
  format_int(out, width, v);
}

// Copies n bytes, n at most a few hundred, in 16-byte moves that the compiler writes in place.
inline void copy_columns(char* to, const char* from, std::size_t n) {
  if (n >= 16) {
    for (std::size_t i = 0; i + 16 < n; i += 16) std::memcpy(to + i, from + i, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

// One line transferred by the program. False, with nothing written, when a field of the line
// does not convert, or when a field that is not in written form shares the line with a comma
// (which moves the fields after it: the walk of the layout reads such a line).
enum class Transferred { Yes, Comma, Failed };

Transferred transfer_planned(OutputStream& out, const TransferProgram& t, std::string_view line,
                             std::span<const Out> own) {
  // A line shorter than the plan, or than 16 columns, is looked at in columns of its own, blank
  // past its end, as a short line reads; any other is looked at in place.
  char padded[kTransferColumns + 16];
  const char* columns = line.data();
  if (line.size() < t.line_length || t.line_length < 16) {
    const std::size_t n = line.size() < t.line_length ? line.size() : t.line_length;
    std::memcpy(padded, line.data(), n);
    std::memset(padded + n, ' ', sizeof padded - n);
    columns = padded;
  }

  // Which fields must be read and written again.
  std::uint64_t convert = 0;
  for (std::size_t j = 0; j < t.fields.size(); ++j) {
    const TransferProgram::Field& f = t.fields[j];
    if (!f.copied || !in_written_form(f, columns)) convert |= std::uint64_t{1} << j;
  }
  const std::size_t length_read = line.size() < t.line_length ? line.size() : t.line_length;
  if (convert != 0 && find_comma(line.substr(0, length_read)) < length_read)
    return Transferred::Comma;

  Buffer& b = out.buffer;
  const std::size_t start = b.size();
  const std::size_t length = t.record.size();
  b.resize(start + length + 2);
  char* const record = b.data() + start - 1;  // record[c] is column c
  copy_columns(record + 1, t.record.data(), length);
  for (const TransferProgram::Passed& p : t.passed) {
    if (p.op == Op::Int) {
      put_index(record + p.column, p.width, own[p.own].int_value());
    } else {
      OutCursor value(own.subspan(p.own, 1));
      put_field(value, p.op, p.width, p.decimals, record + p.column);
    }
  }
  for (const TransferProgram::Copy& c : t.copies)
    copy_columns(record + c.to, columns + c.from - 1, c.length);
  for (std::size_t j = 0; convert != 0; ++j, convert >>= 1) {
    if ((convert & 1) == 0) continue;
    const TransferProgram::Field& f = t.fields[j];
    const std::string_view text = columns_of(line, f.column, f.width);
    if (f.op == Op::Int) {
      std::int32_t v = 0;
      if (!scan_int(text, v)) {
        b.resize(start);
        return Transferred::Failed;
      }
      if (f.out_column != 0) format_int(record + f.out_column, f.out_width, v);
    } else {
      double v = 0.0;
      if (!scan_real(text, f.decimals, v)) {
        b.resize(start);
        return Transferred::Failed;
      }
      if (f.out_column != 0) format_real(record + f.out_column, f.out_width, f.out_decimals, v);
    }
  }
  if (t.dollar) {
    b.resize(start + length);
  } else {
    record[length + 1] = '\r';
    record[length + 2] = '\n';
  }
  out.line_open = t.dollar;
  return Transferred::Yes;
}

// The line read into scratch values (from `record`, already taken, or from the stream), then the
// record written from them: read_record followed by write_record.
void transfer_read(const LineDescription& line, const std::string_view* record,
                   const Layout& layout, std::span<const Out> own,
                   std::span<const std::int16_t> sources, InStream in, OutStream out) {
  LineValues scratch(line.layout);
  if (record != nullptr) {
    const FieldFailure f = scratch.read(*record);
    if (f.column != 0) {
      field_failed(f.column, f.item.width, f.target);
      fatal_error(kConversionError, in);
    }
  } else {
    read_checked(in, line.layout, scratch.targets(), &line);
  }
  std::vector<Out> values;
  values.reserve(sources.size());
  for (const std::int16_t s : sources)
    values.push_back(s < 0 ? own[static_cast<std::size_t>(-1 - s)]
                           : scratch.value(static_cast<std::size_t>(s)));
  write_checked(out, layout, values);
}

}  // namespace

void transfer_checked(InStream in, const LineDescription& line, OutStream out, const Layout& layout,
                      std::span<const Out> own, std::span<const bool> fixed,
                      std::span<const std::int16_t> sources, TransferProgram*& program) {
  if (program == nullptr) program = make_program(line.layout, layout, own, fixed, sources);
  const TransferProgram& t = *program;
  if (!t.by_plans) return transfer_read(line, nullptr, layout, own, sources, in, out);

  OutputStream& o = output_for(out);
  InputStream& i = input_for(in);
  reading(in, &line);
  std::string_view record;
  if (!i.next(record)) fatal_error(kEndOfFile, in);
  record_taken(in, record);
  switch (transfer_planned(o, t, record, own)) {
    case Transferred::Yes:
      statement_done(out, o);
      break;
    case Transferred::Comma:
      transfer_read(line, &record, layout, own, sources, in, out);
      break;
    case Transferred::Failed: {
      // Reading the line into values tells which field did not convert.
      LineValues scratch(line.layout);
      const FieldFailure f = scratch.read(record);
      field_failed(f.column, f.item.width, f.target);
      fatal_error(kConversionError, in);
    }
  }
  done_reading();
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Statements whose lists are built at run time: checked here.

void write_record(OutStream stream, const Layout& layout, std::initializer_list<Out> values) {
  write_record(stream, layout, std::span<const Out>(values.begin(), values.size()));
}

void write_record(OutStream stream, const Layout& layout, std::span<const Out> values) {
  if (!kinds_fit(layout, values)) mismatch(layout);
  detail::write_checked(stream, layout, values);
}

void write_text_line(OutStream stream, std::string_view text) {
  detail::OutputStream& s = output_for(stream);
  s.buffer.push_back(' ');
  s.buffer.append(text);
  s.buffer.append("\r\n", 2);
  s.line_open = false;
  statement_done(stream, s);
}

void read_record(InStream stream, const Layout& layout, std::initializer_list<In> targets) {
  const std::span<const In> list(targets.begin(), targets.size());
  if (!kinds_fit(layout, list)) mismatch(layout);
  detail::read_checked(stream, layout, list, nullptr);
}

LineValues::LineValues(const Layout& layout) : layout_(layout) {
  const FieldItems items = field_items(layout);
  ops_.assign(items.ops.begin(), items.ops.begin() + static_cast<std::ptrdiff_t>(items.count));
  ints_.assign(ops_.size(), 0);
  reals_.assign(ops_.size(), 0.0);
  targets_.reserve(ops_.size());
  for (std::size_t k = 0; k < ops_.size(); ++k) {
    if (ops_[k] == Op::Int) {
      targets_.emplace_back(ints_[k]);
    } else {
      targets_.emplace_back(reals_[k]);
    }
  }
}

std::vector<std::string> write_fields(const Layout& layout, std::span<const Out> values) {
  if (!kinds_fit(layout, values)) mismatch(layout);
  detail::Buffer b;
  Writer::Extents extents;
  OutCursor cursor(values);
  Writer w(b, cursor, &extents);
  walk(layout, w);
  w.finish();
  std::vector<std::string> records;
  records.reserve(extents.size());
  for (const auto& [from, to] : extents) records.emplace_back(b.data() + from, to - from);
  return records;
}

FieldFailure read_fields(const Layout& layout, std::string_view record,
                         std::span<const In> targets) {
  if (!kinds_fit(layout, targets)) mismatch(layout);
  // The walk tells which field failed: a failed plan is walked again from the start.
  if (fits_plan(layout, targets) && read_planned(layout, record, targets)) return {};
  return read_walked(layout, record, targets);
}

bool read_line(InStream stream, std::string& line) {
  detail::InputStream& s = input_for(stream);
  std::string_view record;
  if (!s.next(record)) return false;
  detail::record_taken(stream, record);
  line.assign(record);
  return true;
}

}  // namespace kolven::record
