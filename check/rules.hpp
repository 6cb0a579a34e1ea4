// The rules for the values: what the simulator cannot use (errors) and what is almost surely a
// slip (warnings), record by record as the file is read, with what earlier records said (DT for
// every time constant, T for the machine's records, K for the excitation records, the topology
// for the stabiliser records). A field that has a diagnostic already, of the format or of a rule,
// is not used by a later rule, so that one slip gives one diagnostic.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "check/diagnostic.hpp"
#include "check/fields.hpp"
#include "check/power_flow.hpp"
#include "check/records.hpp"

namespace kolven::check {

// A record read: which one, at which line, and its values.
struct Seen {
  Expected expected;
  std::int64_t line = 0;
  const RecordValues* values = nullptr;
  SourceLine source;  // a "ramo" record compared with its line of the power-flow file
};

// A value kept from a record for the rules of later records.
struct Held {
  bool known = false;
  double number = 0.0;
  std::uint8_t decimals = 0;
  std::string_view name;
  std::string text;
  std::int64_t line = 0;
  unsigned column = 0;

  std::int32_t as_int() const { return static_cast<std::int32_t>(number); }
};

class Rules {
 public:
  // The network rules run when `din` is given.
  Rules(std::string dad_name, PowerFlow* din, Gathered& out);

  void take(const Seen& r);
  // Record `e` is missing: what it would have told is not known.
  void missing(const Expected& e);
  // At the end of the data file: the rules that need every record read.
  void finish();

 private:
  void report(Held& at, Message m);
  void report_at(std::int64_t line, unsigned column, Message m);

  void dimsist(const Seen& r);
  void tempo(const Seen& r);
  void locfalt(const Seen& r);
  void perturbation(const Seen& r);
  void barra(const Seen& r);
  void ramo(const Seen& r);
  void maq(const Seen& r);
  void maq_second_line(const Seen& r);
  void model3(const Seen& r);
  void exc1(const Seen& r);
  void exc2(const Seen& r);
  void exc3(const Seen& r);
  void esp(const Seen& r);
  void stabiliser(const Seen& r);

  // W15 for a time constant.
  void at_least_two_steps(Held& t);
  bool model_1_2_or_3() const;
  bool excitation_3_or_4() const;

  // Whether bus number `n` is a bus of the network, as far as the "barra" records tell.
  bool in_network(std::int32_t n) const;

  std::string dad_name_;
  PowerFlow* din_;
  Gathered& out_;

  Held nb_, ng_, nl_, code_;
  Held dt_, tif_;
  // The faulted line while the branches are read: whether the branch LF joins JK and JKK.
  struct Fault {
    Held lf, jk, jkk;
    bool pending = false;  // codes 1, 3 and 4 with LF, JK and JKK known
    bool joined = false;
    bool unknown = false;  // a branch that may be the one has buses the file does not give
    std::optional<std::pair<std::int32_t, std::int32_t>> lf_th;  // the buses of the LF-th branch
  } fault_;

  // The buses of the network: the first integers of the "barra" records.
  std::vector<bool> buses_;
  bool buses_complete_ = true;
  bool nb_short_reported_ = false;  // W19 or W20 given: NB short shows once

  // The current generator.
  Held t_, xld_, xq_, xd_, tld0_, k_, nllw_, nllp_;
  std::vector<std::int32_t> generator_of_bus_;  // by bus number: the first generator there, or 0
};

}  // namespace kolven::check
