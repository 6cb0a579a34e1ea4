/*
 * Turns a diagnostic into compiler-style text or a JSON object, and keeps the bounded list of
 * diagnostics a check gathers. Gathered::add counts every diagnostic it is given but keeps at most
 * kListed of them, in a heap ordered by line, column and arrival whose top is the last one kept.
 * Gathered::take sorts that heap into ascending order and empties it.
 */
#include "check/diagnostic.hpp"

#include <algorithm>
#include <cstdio>

namespace kolven::check {

std::string_view severity_name(Severity s) {
  return s == Severity::Error ? "erro" : "aviso";
}

std::string to_text(const Diagnostic& d) {
  std::string s = d.file;
  s += ':';
  s += std::to_string(d.line);
  s += ':';
  s += std::to_string(d.column);
  s += ": ";
  s += severity_name(d.severity);
  s += ": ";
  s += d.message;
  s += " [";
  s += d.code;
  s += ']';
  return s;
}

namespace {

void json_string(std::string& out, std::string_view text) {
  out += '"';
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (byte >= 0x20 && byte < 0x7f) {
      out += ch;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    }
  }
  out += '"';
}

}  // namespace

std::string to_json(const Diagnostic& d) {
  std::string s = "{\"file\":";
  json_string(s, d.file);
  s += ",\"line\":" + std::to_string(d.line);
  s += ",\"column\":" + std::to_string(d.column);
  s += ",\"severity\":";
  json_string(s, severity_name(d.severity));
  s += ",\"code\":";
  json_string(s, d.code);
  s += ",\"message\":";
  json_string(s, d.message);
  s += '}';
  return s;
}

void Gathered::add(std::int64_t order, Diagnostic d) {
  (d.severity == Severity::Error ? errors_ : warnings_) += 1;
  // The arrival number breaks ties, so diagnostics with the same order and column stay in the
  // order they came.
  Entry e{order, arrivals_++, std::move(d)};
  if (heap_.size() < kListed) {
    heap_.push_back(std::move(e));
    std::push_heap(heap_.begin(), heap_.end(), before);
    return;
  }
  // Full: the new one is kept only when it comes before the last one kept.
  if (!before(e, heap_.front())) return;
  // The last one kept moves to the back, is overwritten by the new entry, and the heap is rebuilt
  // around it.
  std::pop_heap(heap_.begin(), heap_.end(), before);
  heap_.back() = std::move(e);
  std::push_heap(heap_.begin(), heap_.end(), before);
}

std::vector<Diagnostic> Gathered::take() {
  std::sort_heap(heap_.begin(), heap_.end(), before);
  std::vector<Diagnostic> out;
  out.reserve(heap_.size());
  for (Entry& e : heap_) out.push_back(std::move(e.diagnostic));
  heap_.clear();
  return out;
}

}  // namespace kolven::check
