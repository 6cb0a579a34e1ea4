#include "record/place.hpp"

#include <cstdio>

#include "record/streams.hpp"

namespace kolven::record {
namespace detail {
namespace {

struct Frame {
  const char* name;
  const char* what;
  std::int32_t index;
};

// The routines active, outermost first; deeper ones than the table holds are not listed.
constexpr int kMaxFrames = 16;
Frame frames[kMaxFrames];
int depth = 0;

// The input statement running, and the field that did not convert.
struct Reading {
  bool active = false;
  InStream stream = InStream::Console;
  const LineDescription* line = nullptr;
  std::string_view record;  // the record taken last; valid while the statement runs
  bool taken = false;       // the statement has taken its record
  bool failed = false;
  unsigned column = 0;
  unsigned width = 0;
  std::size_t item = 0;
};
Reading reading_now;

// Records taken from the power-flow file: the line number of the record read last.
std::int64_t power_flow_lines = 0;

// A file name as a shell takes it: as it is when it holds only letters, digits and . _ - /, else
// between single quotes.
std::string for_shell(std::string_view name) {
  bool plain = !name.empty();
  for (const char c : name)
    plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_' || c == '-' || c == '/');
  if (plain) return std::string(name);
  std::string q = "'";
  for (const char c : name) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The field of the line that field item `item` fills, a complex taking two items.
const LineField* line_field(const LineDescription& line, std::size_t item) {
  const std::size_t i = field_of_item(line.fields, item);
  return i < line.fields.size() ? &line.fields[i] : nullptr;
}

std::string columns(unsigned first, unsigned width) {
  if (width <= 1) return "coluna " + std::to_string(first);
  return "colunas " + std::to_string(first) + "-" + std::to_string(first + width - 1);
}

// The innermost line of the listing: the statement reading a typed line or a power-flow line.
std::string statement_line(int number) {
  const Reading& r = reading_now;
  std::string s = "  em read_record: ";
  if (r.stream == InStream::PowerFlow) {
    const InputStream& in = input(static_cast<int>(InStream::PowerFlow));
    if (number == kEndOfFile)
      return s + in.name + ":" + std::to_string(power_flow_lines + 1) +
             ": o arquivo termina antes desta linha\n";
    // The line being read: the one taken, or the next one when it could not be taken.
    if (!r.failed)
      return s + in.name + ":" + std::to_string(power_flow_lines + (r.taken ? 0 : 1)) + "\n";
    const LineField* f = r.line != nullptr ? line_field(*r.line, r.item) : nullptr;
    s += in.name + ":" + std::to_string(power_flow_lines) + ":" + std::to_string(r.column) + ": ";
    if (f != nullptr) s += "campo " + std::string(f->name) + ", ";
    s += columns(r.column, r.width) + ", deve conter um numero " +
         (f != nullptr && f->kind == ValueKind::Int ? "inteiro" : "real") + "; contem " +
         quoted(r.record.substr(r.column - 1 < r.record.size() ? r.column - 1 : r.record.size(),
                                r.width)) +
         "\n";
    return s;
  }
  if (r.line == nullptr) return {};
  s += "tela \"" + std::string(r.line->screen) + "\"";
  if (r.line->number > 1) s += ", linha " + std::to_string(r.line->number);
  if (number == kEndOfFile) return s + ": a entrada digitada terminou antes desta linha\n";
  if (!r.failed) return s + "\n";
  if (const LineField* f = line_field(*r.line, r.item)) s += ", campo " + std::string(f->name);
  const std::size_t from = r.column - 1 < r.record.size() ? r.column - 1 : r.record.size();
  return s + ", " + columns(r.column, r.width) + ", digitado " +
         quoted(r.record.substr(from, r.width)) + "\n";
}

}  // namespace

void reading(InStream stream, const LineDescription* line) {
  reading_now.active = true;
  reading_now.stream = stream;
  reading_now.line = line;
  reading_now.record = {};
  reading_now.taken = false;
  reading_now.failed = false;
}

void done_reading() {
  reading_now.active = false;
}

void record_taken(InStream stream, std::string_view record) {
  reading_now.record = record;
  reading_now.taken = true;
  if (stream == InStream::PowerFlow) ++power_flow_lines;
}

void field_failed(unsigned column, unsigned width, std::size_t item) {
  reading_now.failed = true;
  reading_now.column = column;
  reading_now.width = width;
  reading_now.item = item;
}

std::string place_listing(int number) {
  std::string listing;
  if (reading_now.active) listing += statement_line(number);
  for (int i = (depth < kMaxFrames ? depth : kMaxFrames) - 1; i >= 0; --i) {
    const Frame& f = frames[i];
    listing += std::string("  em ") + f.name;
    if (f.what[0] != '\0') {
      listing += std::string(": ") + f.what;
      if (f.index != 0) listing += " " + std::to_string(f.index);
    }
    listing += "\n";
  }
  // The records completed before the failure stay in the data file: how to get back the typed
  // lines that made them.
  const OutputStream& data = output(static_cast<int>(OutStream::DataFile));
  const InputStream& din = input(static_cast<int>(InStream::PowerFlow));
  if (data.is_open && data.written > 0 && !din.name.empty())
    listing += "  os registros completos ficam em " + data.name +
               "; para recuperar a sessao digitada ate aqui: kolven-answers " +
               for_shell(data.name) + " " + for_shell(din.name) + " > sessao.txt\n";
  return listing;
}

}  // namespace detail

std::string quoted(std::string_view text) {
  std::string q = "\"";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\t') {
      q += "\\t";
    } else if (c == '\r') {
      q += "\\r";
    } else if (c == '"' || c == '\\') {
      q += '\\';
      q += c;
    } else if (b < 32 || b >= 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      q += hex;
    } else {
      q += c;
    }
  }
  return q + "\"";
}

Routine::Routine(const char* name, const char* what, std::int32_t index) : slot_(detail::depth) {
  if (slot_ < detail::kMaxFrames) detail::frames[slot_] = {name, what, index};
  ++detail::depth;
}

Routine::~Routine() {
  detail::depth = slot_;
}

void Routine::at(std::int32_t index) {
  if (slot_ < detail::kMaxFrames) detail::frames[slot_].index = index;
}

}  // namespace kolven::record
