/*
 * Applies value rules to the records of a stability data file as they arrive. Each broken rule is
 * reported at the value's line and column, and that value is marked unknown so no later rule tests
 * or quotes it again. take() is called once per record in file order and dispatches by kind.
 * Values kept from earlier records (NB, NG, NL, DT, TIF, T, K, the stage counts) feed the checks
 * of later ones. With a power-flow file, bus numbers of "barra" records are collected and branches
 * and generators are checked against them, and finish() reports a fault off its line and
 * power-flow lines beyond NB + NL.
 */
#include "check/rules.hpp"

#include <cmath>
#include <cstdlib>

#include "check/messages.hpp"
#include "datagen/disturbance_details.hpp"
#include "datagen/excitation.hpp"
#include "datagen/generator.hpp"
#include "datagen/network.hpp"
#include "datagen/stabiliser.hpp"
#include "datagen/time_data.hpp"
#include "datagen/title_size.hpp"
#include "record/convert.hpp"

namespace kolven::check {
namespace {

namespace dg = datagen;
namespace msg = messages;

// The value (field item) of the `nth` field named `name` of a record description, from 0: the
// "tempo" record writes DT, the print step and TIF twice.
constexpr int nth_value_of(const record::RecordDescription& r, std::string_view name, int nth) {
  // Each field with the name decrements nth, and the match met when nth has run down to 0 is
  // returned: with nth 1, the second "DT" of "tempo" is taken.
  for (std::size_t i = 0; i < r.fields.size(); ++i)
    if (r.fields[i].name == name && nth-- == 0)
      return static_cast<int>(record::items_before(r.fields, i));
  record::detail::no_field_of_that_name_in_the_line(name);
  return 0;
}

// A value of a record, by its name in the record's description.
struct Named {
  const record::RecordDescription* record;
  std::string_view name;
  int value;
};
// The value index is resolved here, at compile time for the constexpr constants below.
constexpr Named named(const record::RecordDescription& r, std::string_view name, int nth = 0) {
  return Named{&r, name, nth_value_of(r, name, nth)};
}

// The values the rules read, by their names.
constexpr Named kNb = named(dg::kDimsist, "NB");
constexpr Named kNg = named(dg::kDimsist, "NG");
constexpr Named kNl = named(dg::kDimsist, "NL");
constexpr Named kCode = named(dg::kTipfalt, "TIPO");
constexpr Named kDt = named(dg::kTempo, "DT");
constexpr Named kTif = named(dg::kTempo, "TIF");
constexpr Named kPrintStep = named(dg::kTempo, "DTIMP");
constexpr Named kDtAgain = named(dg::kTempo, "DT", 1);
constexpr Named kPrintStepAgain = named(dg::kTempo, "DTIMP", 1);
constexpr Named kLf = named(dg::kLocfalt, "LF");
constexpr Named kJk = named(dg::kLocfalt, "JK");
constexpr Named kJkk = named(dg::kLocfalt, "JKK");
constexpr Named kTcl = named(dg::kLocfalt, "TCL");
constexpr Named kBusNumber = named(dg::kBarra, "NUMERO");
constexpr Named kBranchNumber = named(dg::kRamo, "NUMERO");
constexpr Named kFrom = named(dg::kRamo, "DE");
constexpr Named kTo = named(dg::kRamo, "PARA");
constexpr Named kBus = named(dg::kMaq, "BUS");
constexpr Named kT = named(dg::kMaq, "T");
constexpr Named kR = named(dg::kMaq, "R");
constexpr Named kXld = named(dg::kMaq, "XLD");
constexpr Named kXq = named(dg::kMaq, "XQ");
constexpr Named kXd = named(dg::kMaq, "XD");
constexpr Named kH = named(dg::kMaq, "H");
constexpr Named kD = named(dg::kMaq, "D");
constexpr Named kTld0 = named(dg::kMaq, "TLD0");
constexpr Named kTlq0 = named(dg::kModel3, "TLQ0");
constexpr Named kXlq = named(dg::kModel3, "XLQ");
constexpr Named kTlld = named(dg::kModel3, "TLLD");
constexpr Named kTllq = named(dg::kModel3, "TLLQ");
constexpr Named kXlld = named(dg::kModel3, "XLLD");
constexpr Named kXl = named(dg::kModel3, "XL");
constexpr Named kK = named(dg::kExc1, "K");
constexpr Named kKa = named(dg::kExc1, "KA");
constexpr Named kTa = named(dg::kExc1, "TA");
constexpr Named kVmax = named(dg::kExc1, "VMAX");
constexpr Named kVmin = named(dg::kExc1, "VMIN");
constexpr Named kKe = named(dg::kExc1, "KE");
constexpr Named kTe = named(dg::kExc1, "TE");
constexpr Named kAx = named(dg::kExc1, "AX");
constexpr Named kBx = named(dg::kExc2, "BX");
constexpr Named kMu = named(dg::kExc2, "Mu_s");
constexpr Named kTse = named(dg::kExc2, "TSE");
constexpr Named kT2 = named(dg::kExc2, "T2");
constexpr Named kTsen = named(dg::kExc2, "TSEN");
constexpr Named kTm2 = named(dg::kExc2, "TM2");
constexpr Named kTm4 = named(dg::kExc3, "TM4");
constexpr Named kXvmax = named(dg::kExc3, "XVMAX");
constexpr Named kXvmin = named(dg::kExc3, "XVMIN");
constexpr Named kExty = named(dg::kExc3, "EXTY");
constexpr Named kNllw = named(dg::kEsp, "NLLW");
constexpr Named kNllp = named(dg::kEsp, "NLLP");
constexpr Named kIzw = named(dg::kEsp, "IZW");
constexpr Named kIzp = named(dg::kEsp, "IZP");
constexpr Named kYvmax = named(dg::kEsp, "YVMAX");
constexpr Named kYvmin = named(dg::kEsp, "YVMIN");

// The fields of a stabiliser record that the rules look at: its gain, its washout time constant
// and its denominators (one for one stage, two for two).
struct StabiliserFields {
  Kind kind;
  Named kesp;
  Named tw;
  Named denominators[2];
  int count;
};
template <const record::RecordDescription& R>
constexpr StabiliserFields one_stage(Kind kind) {
  // A one-stage record has a single denominator, so it fills both slots to complete the array, and
  // count 1 keeps the second slot from being read.
  return {kind, named(R, "KEsp"), named(R, "TW"), {named(R, "Tden"), named(R, "Tden")}, 1};
}
template <const record::RecordDescription& R>
constexpr StabiliserFields two_stages(Kind kind, std::string_view t2, std::string_view t4) {
  return {kind, named(R, "KEsp"), named(R, "TW"), {named(R, t2), named(R, t4)}, 2};
}
// There is one entry per stabiliser kind that has stages; the absent kinds have none.
constexpr StabiliserFields kStabilisers[] = {
    one_stage<dg::kSpeedOneStage>(Kind::SpeedOne),
    two_stages<dg::kSpeedReal>(Kind::SpeedReal, "T2w", "T4w"),
    two_stages<dg::kSpeedComplex>(Kind::SpeedComplex, "T2w", "T4w"),
    one_stage<dg::kPowerOneStage>(Kind::PowerOne),
    two_stages<dg::kPowerReal>(Kind::PowerReal, "T2p", "T4p"),
    two_stages<dg::kPowerComplex>(Kind::PowerComplex, "T2p", "T4p"),
};

// The bus numbers a "barra" record can hold in its three columns; a generator's two columns hold
// fewer.
constexpr std::int32_t kLowestBus = -99;
// The bus tables hold one entry per number in this range, at index number + 99: -99 sits at 0 and
// 999 at 1098.
constexpr std::int32_t kHighestBus = 999;

Held held(const Seen& r, const Named& n) {
  Held h;
  h.name = n.name;
  h.line = r.line;
  const FieldValue& v = (*r.values)[static_cast<std::size_t>(n.value)];
  // An absent value keeps only its name and line, with everything else left at Held's defaults.
  if (!v.present) return h;
  h.known = v.known;
  h.number = v.number;
  h.decimals = v.decimals;
  h.text = v.text;
  h.column = v.column;
  return h;
}

msg::Shown shown(const Held& h) {
  return {h.name, h.text};
}

// -1, 0 or 1 as `a` is below, equal to or above `factor` x `b`, compared at the finer of the two
// precisions the file writes them with: a relation that holds with equality as written holds.
int compare(const Held& a, const Held& b, double factor = 1.0) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  // Both values are scaled to the finer precision, capped at 9 decimals, and rounded, so values
  // that print the same compare equal. With 2 decimals, T 0.10 against 2 x DT 0.05 gives 10 and
  // 10, which are equal even if the doubles differ in their last bit.
  const unsigned d = std::min<unsigned>(std::max(a.decimals, b.decimals), 9u);
  const double x = a.number * kPowers[d];
  const double y = factor * b.number * kPowers[d];
  // Below 1e15 the scaled values are whole numbers a double holds exactly; beyond that, the
  // doubles are compared as they stand.
  if (std::fabs(x) < 1e15 && std::fabs(y) < 1e15) {
    const long long i = std::llround(x);
    const long long j = std::llround(y);
    return (i > j) - (i < j);
  }
  return (x > y) - (x < y);
}

// The sign of a value as written: 0 for any form of zero.
int sign(const Held& a) {
  return (a.number > 0) - (a.number < 0);
}

bool one_of(const Held& v, std::initializer_list<std::int32_t> choices) {
  for (const std::int32_t c : choices)
    if (v.number == c) return true;
  return false;
}

}  // namespace

// Both bus tables span the whole bus range unset, meaning no bus has been seen yet and no
// generator sits on any bus.
Rules::Rules(std::string dad_name, PowerFlow* din, Gathered& out)
    : dad_name_(std::move(dad_name)),
      din_(din),
      out_(out),
      buses_(static_cast<std::size_t>(kHighestBus - kLowestBus + 1), false),
      generator_of_bus_(static_cast<std::size_t>(kHighestBus - kLowestBus + 1), 0) {}

// Marking the value unknown stops every later rule, in this record or a later one, from testing or
// quoting it.
void Rules::report(Held& at, Message m) {
  out_.add(at.line, dad_name_, at.line, at.column, std::move(m));
  at.known = false;
}

void Rules::report_at(std::int64_t line, unsigned column, Message m) {
  out_.add(line, dad_name_, line, column, std::move(m));
}

bool Rules::model_1_2_or_3() const {
  // Model 0 is excluded, and so is a T already reported.
  return t_.known && t_.number >= 1 && t_.number <= 3;
}

bool Rules::excitation_3_or_4() const {
  return k_.known && (k_.number == 3 || k_.number == 4);
}

bool Rules::in_network(std::int32_t n) const {
  // The range test comes first, so a number outside it is never used as an index.
  return n >= kLowestBus && n <= kHighestBus && buses_[static_cast<std::size_t>(n - kLowestBus)];
}

void Rules::at_least_two_steps(Held& t) {
  // A zero time constant is let through, and so is any value when DT is not known because it is
  // missing or already reported.
  if (!t.known || sign(t) == 0 || !dt_.known) return;
  if (compare(t, dt_, 2.0) < 0) report(t, msg::time_constant_below_two_steps(shown(t), shown(dt_)));
}

// Called once per record in file order; kinds without a case here carry no rules.
void Rules::take(const Seen& r) {
  switch (r.expected.kind) {
    case Kind::Dimsist:
      return dimsist(r);
    case Kind::Tipfalt:
      code_ = held(r, kCode);
      return;
    case Kind::Tempo:
      return tempo(r);
    case Kind::Locfalt:
      return locfalt(r);
    case Kind::Vel0:
    case Kind::Ang0:
      return perturbation(r);
    case Kind::Barra:
      return barra(r);
    case Kind::Ramo:
      return ramo(r);
    case Kind::Maq1:
      return maq(r);
    case Kind::Maq2:
      return maq_second_line(r);
    case Kind::Model3:
      return model3(r);
    case Kind::Exc1:
      return exc1(r);
    case Kind::Exc2:
      return exc2(r);
    case Kind::Exc3:
      return exc3(r);
    case Kind::Esp:
      return esp(r);
    case Kind::SpeedOne:
    case Kind::SpeedReal:
    case Kind::SpeedComplex:
    case Kind::PowerOne:
    case Kind::PowerReal:
    case Kind::PowerComplex:
      return stabiliser(r);
    default:
      return;
  }
}

// Only a missing "barra" matters here; any other missing record leaves the rules' state as it was.
void Rules::missing(const Expected& e) {
  // Without every "barra" record the buses of the network are not all known.
  if (e.kind == Kind::Barra) buses_complete_ = false;
}

void Rules::dimsist(const Seen& r) {
  nb_ = held(r, kNb);
  ng_ = held(r, kNg);
  nl_ = held(r, kNl);
  // Counts typed beside their markers, not under them, read as 0: one slip, one warning, and the
  // counts are not used further (NL is 0 too, then).
  const bool no_bus = nb_.known && nb_.number <= 0;
  const bool no_generator = ng_.known && ng_.number <= 0;
  if (!no_bus && !no_generator) return;
  // Without buses no bus number can be checked, and the bus lines read as branch lines are the
  // same slip.
  if (no_bus) {
    // Setting both flags stops the bus-membership checks, the message for a bus line read as a
    // branch line, and the count of unread power-flow lines in finish().
    buses_complete_ = false;
    nb_short_reported_ = true;
  }
  if (no_bus && no_generator) {
    // Reporting NB marks it unknown, and NG is cleared by hand, so neither count is used further.
    report(nb_, msg::counts_zero(shown(nb_), shown(ng_)));
    ng_.known = false;
  } else {
    Held& at = no_bus ? nb_ : ng_;
    report(at, msg::counts_zero(shown(at), {}));
  }
  if (nl_.known && nl_.number <= 0) nl_.known = false;
}

void Rules::tempo(const Seen& r) {
  dt_ = held(r, kDt);
  tif_ = held(r, kTif);
  // A reported DT becomes unknown, so the TIF test and the print steps below are skipped.
  if (dt_.known && sign(dt_) <= 0) report(dt_, msg::dt_not_positive(shown(dt_)));
  if (tif_.known && dt_.known && compare(tif_, dt_) <= 0)
    report(tif_, msg::tif_not_above_dt(shown(tif_), shown(dt_)));
  if (!dt_.known || !tif_.known || !dg::has_print_step(dt_.number, tif_.number)) return;
  // The print step of each copy, from its DT and the TIF written first, at 3 decimals.
  const std::pair<Named, Named> copies[] = {{kDt, kPrintStep}, {kDtAgain, kPrintStepAgain}};
  for (const auto& [dt_name, step_name] : copies) {
    const Held dt = held(r, dt_name);
    Held step = held(r, step_name);
    if (!dt.known || !step.known || !dg::has_print_step(dt.number, tif_.number)) continue;
    const double computed = dg::print_step(dt.number, tif_.number);
    // Both values are compared at 3 decimals by rounding each times 1000: a written step of 0.050
    // matches a computed 0.05, since both give 50.
    if (std::llround(computed * 1000) == std::llround(step.number * 1000)) continue;
    char text[16];
    record::format_real(text, 10, 3, computed);
    report(step, msg::print_step_not_computed(shown(step), shown(dt), shown(tif_),
                                              trimmed(std::string_view(text, 10))));
    // Only the first copy that differs is reported.
    return;
  }
}

void Rules::locfalt(const Seen& r) {
  // The fault is reset for every "locfalt", so nothing of an earlier one survives, and pending
  // stays false for codes without a fault.
  fault_ = Fault{};
  // The faulted line counts for codes 1, 3 and 4 (the faults); 0 and 2 have none.
  if (!code_.known || !one_of(code_, {1, 3, 4})) return;
  Held lf = held(r, kLf);
  Held tcl = held(r, kTcl);
  if (lf.known && lf.number < 1) {
    report(lf, msg::faulted_line_below_1(shown(lf)));
  } else if (lf.known && nl_.known && lf.number > nl_.number) {
    report(lf, msg::faulted_line_above_nl(shown(lf), shown(nl_)));
  }
  if (tcl.known && sign(tcl) <= 0) {
    // When TIF is not known, it is shown as an empty value.
    report(tcl, msg::clearing_time_outside(shown(tcl), tif_.known ? shown(tif_) : msg::Shown{}));
  } else if (tcl.known && tif_.known && compare(tcl, tif_) >= 0) {
    report(tcl, msg::clearing_time_outside(shown(tcl), shown(tif_)));
  }
  fault_.lf = lf;
  fault_.jk = held(r, kJk);
  fault_.jkk = held(r, kJkk);
  // A reported LF, JK or JKK is no longer known, so the branch match runs only on values that
  // passed the checks above, and only with a power-flow file.
  fault_.pending = din_ != nullptr && lf.known && fault_.jk.known && fault_.jkk.known;
}

void Rules::perturbation(const Seen& r) {
  if (ng_.known && ng_.number > dg::kMaxPerturbed) {
    // A copy of NG is reported, at this record's line and column 1, so ng_ stays known and each
    // perturbation record gets its own warning.
    Held at = ng_;
    at.line = r.line;
    at.column = 1;
    report(at, msg::too_many_generators_perturbed(shown(ng_)));
  }
}

void Rules::barra(const Seen& r) {
  if (din_ == nullptr) return;
  const Held bus = held(r, kBusNumber);
  // A bus that cannot be recorded leaves the set incomplete; membership is then no longer checked,
  // so a missing bus never causes a report.
  if (!bus.known || bus.number < kLowestBus || bus.number > kHighestBus) {
    buses_complete_ = false;
    return;
  }
  buses_[static_cast<std::size_t>(bus.as_int() - kLowestBus)] = true;
}

void Rules::ramo(const Seen& r) {
  if (din_ == nullptr) return;
  Held from = held(r, kFrom);
  Held to = held(r, kTo);
  const Held number = held(r, kBranchNumber);
  if (r.source.beyond_branch) {
    // A bus line read as a branch line: NB is short of the network. It shows once; the bus it
    // describes is a bus of the network all the same.
    if (r.source.bus && *r.source.bus >= kLowestBus && *r.source.bus <= kHighestBus)
      buses_[static_cast<std::size_t>(*r.source.bus - kLowestBus)] = true;
    // The message goes to the power-flow file, at the column just past the branch layout, where
    // the extra text starts.
    if (!nb_short_reported_)
      out_.add(r.line, din_->name(), r.source.number, r.source.branch_end + 1,
               msg::bus_line_read_as_branch(r.expected.number, r.source.branch_end,
                                            nb_.known ? shown(nb_) : msg::Shown{}));
    nb_short_reported_ = true;
    return;
  }
  // Only the first branch end outside the network is reported, and the flag then silences later
  // branches as well.
  if (buses_complete_ && !nb_short_reported_) {
    for (Held* end : {&from, &to})
      if (end->known && !in_network(end->as_int())) {
        report(*end, msg::branch_bus_not_in_network(shown(*end)));
        nb_short_reported_ = true;
        break;
      }
  }
  if (!fault_.pending) return;
  // A branch counts as the faulted one either as the LF-th "ramo" record or as the branch whose
  // NUMERO equals LF: with LF 4, both the fourth record and a record numbered 4 are examined.
  const bool lf_th = r.expected.number == fault_.lf.number;
  if (!lf_th && !(number.known && number.number == fault_.lf.number)) return;
  if (!from.known || !to.known) {
    // An unknown end leaves the question open, and finish() then reports nothing about the fault.
    fault_.unknown = true;
    return;
  }
  const double a = fault_.jk.number;
  const double b = fault_.jkk.number;
  // Either orientation of the branch joins the fault buses.
  if ((from.number == a && to.number == b) || (from.number == b && to.number == a))
    fault_.joined = true;
  // The buses shown when the line does not join them: those of the LF-th branch, else of the
  // branch numbered LF.
  if (lf_th || !fault_.lf_th) fault_.lf_th = {from.as_int(), to.as_int()};
}

// TLD0, K and the stage counts are reset to an empty Held, so only this generator's later records
// fill them.
void Rules::maq(const Seen& r) {
  t_ = held(r, kT);
  xld_ = held(r, kXld);
  xq_ = held(r, kXq);
  xd_ = held(r, kXd);
  tld0_ = Held{};
  k_ = Held{};
  nllw_ = Held{};
  nllp_ = Held{};
  Held bus = held(r, kBus);
  Held res = held(r, kR);
  Held h = held(r, kH);
  // A reported T becomes unknown, which turns off the model-dependent checks below.
  if (t_.known && (t_.number < 0 || t_.number > 3)) report(t_, msg::model_type_unknown(shown(t_)));
  if (h.known && sign(h) <= 0) report(h, msg::inertia_not_positive(shown(h)));
  if (xld_.known && sign(xld_) <= 0) report(xld_, msg::reactance_not_positive(shown(xld_)));
  if (model_1_2_or_3() && xd_.known && sign(xd_) <= 0)
    report(xd_, msg::reactance_not_positive(shown(xd_)));
  if (xld_.known && xd_.known && compare(xld_, xd_) >= 0)
    report(xld_, msg::xld_not_below_xd(shown(xld_), shown(xd_)));
  if (model_1_2_or_3() && xq_.known && sign(xq_) <= 0)
    report(xq_, msg::xq_not_positive(shown(xq_), shown(t_)));
  if (res.known && sign(res) < 0) report(res, msg::negative(shown(res)));
  if (!bus.known) return;
  // With the network complete, a bus outside it is reported and is not recorded as this
  // generator's.
  if (din_ != nullptr && buses_complete_ && !in_network(bus.as_int())) {
    report(bus, msg::bus_not_in_network(shown(bus)));
    return;
  }
  // Without a power-flow file, this range test alone guards the table index.
  if (bus.number < kLowestBus || bus.number > kHighestBus) return;
  const auto slot = static_cast<std::size_t>(bus.as_int() - kLowestBus);
  // A slot holding a generator number means the bus is taken; the later generator is reported
  // against the first, which keeps the bus.
  if (generator_of_bus_[slot] != 0) {
    report(bus, msg::bus_of_another_generator(shown(bus), generator_of_bus_[slot]));
  } else {
    generator_of_bus_[slot] = r.expected.number;
  }
}

void Rules::maq_second_line(const Seen& r) {
  tld0_ = held(r, kTld0);
  Held d = held(r, kD);
  if (model_1_2_or_3() && tld0_.known && sign(tld0_) <= 0)
    report(tld0_, msg::tld0_not_positive(shown(tld0_), shown(t_)));
  if (d.known && sign(d) < 0) report(d, msg::negative(shown(d)));
}

void Rules::model3(const Seen& r) {
  Held tlq0 = held(r, kTlq0);
  Held xlq = held(r, kXlq);
  Held tlld = held(r, kTlld);
  Held tllq = held(r, kTllq);
  Held xlld = held(r, kXlld);
  Held xl = held(r, kXl);
  // The positivity checks come before the orderings, so a value reported here becomes unknown and
  // is skipped by them.
  for (Held* t : {&tlq0, &tlld, &tllq})
    if (t->known && sign(*t) <= 0) report(*t, msg::model3_time_constant_not_positive(shown(*t)));
  for (Held* x : {&xlq, &xlld})
    if (x->known && sign(*x) <= 0) report(*x, msg::model3_reactance_not_positive(shown(*x)));
  if (xlld.known && xld_.known && compare(xlld, xld_) >= 0)
    report(xlld, msg::xlld_not_below_xld(shown(xlld), shown(xld_)));
  if (xl.known && xlld.known && compare(xl, xlld) >= 0)
    report(xl, msg::xl_not_below_xlld(shown(xl), shown(xlld)));
  if (xlq.known && xq_.known && compare(xlq, xq_) >= 0)
    report(xlq, msg::xlq_not_below_xq(shown(xlq), shown(xq_)));
  if (tlld.known && tld0_.known && compare(tlld, tld0_) >= 0)
    report(tlld, msg::subtransient_not_below_transient(shown(tlld), shown(tld0_)));
  if (tllq.known && tlq0.known && compare(tllq, tlq0) >= 0)
    report(tllq, msg::subtransient_not_below_transient(shown(tllq), shown(tlq0)));
  at_least_two_steps(tlld);
  at_least_two_steps(tllq);
}

void Rules::exc1(const Seen& r) {
  k_ = held(r, kK);
  Held ka = held(r, kKa);
  Held ta = held(r, kTa);
  Held vmax = held(r, kVmax);
  Held vmin = held(r, kVmin);
  Held ke = held(r, kKe);
  Held te = held(r, kTe);
  Held ax = held(r, kAx);
  // K is kept in k_ for exc2 and exc3, which test it through excitation_3_or_4(); an invalid K is
  // unknown there.
  if (k_.known && !one_of(k_, {1, 2, 3, 4, 5, 6, 8}))
    report(k_, msg::excitation_type_unknown(shown(k_)));
  if (k_.known && one_of(k_, {1, 2, 5, 6, 8}) && te.known && sign(te) == 0)
    report(te, msg::te_zero(shown(te), shown(k_)));
  // For types 3 and 4, KE, TE and AX must be zero; a nonzero TE is reported and, being unknown,
  // then skips the two-step check below.
  if (excitation_3_or_4())
    for (Held* v : {&ke, &te, &ax})
      if (v->known && sign(*v) != 0)
        report(*v, msg::not_zero_for_models_3_and_4(shown(*v), shown(k_)));
  if (vmax.known && vmin.known && compare(vmax, vmin) <= 0)
    report(vmax, msg::vmax_not_above_vmin(shown(vmax), shown(vmin)));
  if (ka.known && sign(ka) <= 0) report(ka, msg::ka_not_positive(shown(ka)));
  at_least_two_steps(ta);
  at_least_two_steps(te);
}

void Rules::exc2(const Seen& r) {
  Held bx = held(r, kBx);
  Held mu = held(r, kMu);
  Held tse = held(r, kTse);
  Held t2 = held(r, kT2);
  Held tsen = held(r, kTsen);
  Held tm2 = held(r, kTm2);
  if (excitation_3_or_4() && bx.known && sign(bx) != 0)
    report(bx, msg::not_zero_for_models_3_and_4(shown(bx), shown(k_)));
  if (excitation_3_or_4() && tm2.known && sign(tm2) <= 0)
    report(tm2, msg::lead_lag_denominator_not_positive(shown(tm2), shown(k_)));
  if (mu.known && sign(mu) != 0 && tse.known && sign(tse) <= 0)
    report(tse, msg::tse_not_positive(shown(tse), shown(mu)));
  // Zero time constants pass at_least_two_steps, so a stage written as zero is never flagged by
  // it.
  for (Held* t : {&tse, &t2, &tsen, &tm2}) at_least_two_steps(*t);
}

void Rules::exc3(const Seen& r) {
  Held tm4 = held(r, kTm4);
  Held xvmax = held(r, kXvmax);
  Held xvmin = held(r, kXvmin);
  Held exty = held(r, kExty);
  if (exty.known && !one_of(exty, {0, 1})) report(exty, msg::exty_not_0_or_1(shown(exty)));
  if (excitation_3_or_4() && xvmax.known && xvmin.known && compare(xvmax, xvmin) <= 0)
    report(xvmax, msg::xvmax_not_above_xvmin(shown(xvmax), shown(xvmin)));
  if (excitation_3_or_4() && tm4.known && sign(tm4) <= 0)
    report(tm4, msg::lead_lag_denominator_not_positive(shown(tm4), shown(k_)));
  at_least_two_steps(tm4);
}

void Rules::esp(const Seen& r) {
  nllw_ = held(r, kNllw);
  nllp_ = held(r, kNllp);
  Held izw = held(r, kIzw);
  Held izp = held(r, kIzp);
  Held yvmax = held(r, kYvmax);
  Held yvmin = held(r, kYvmin);
  // NLLW and NLLP are kept for the stabiliser records; a count outside 0 to 2 becomes unknown, and
  // those records are then not checked.
  for (Held* n : {&nllw_, &nllp_})
    if (n->known && !one_of(*n, {0, 1, 2})) report(*n, msg::stage_count_unknown(shown(*n)));
  const std::pair<Held*, Held*> zeros[] = {{&izw, &nllw_}, {&izp, &nllp_}};
  for (const auto& [z, n] : zeros)
    if (n->known && n->number == 2 && z->known && !one_of(*z, {0, 1}))
      report(*z, msg::zero_type_unknown(shown(*z), shown(*n)));
  // The limits are compared only when some stabiliser has one or two stages.
  const bool any = (nllw_.known && one_of(nllw_, {1, 2})) || (nllp_.known && one_of(nllp_, {1, 2}));
  if (any && yvmax.known && yvmin.known && compare(yvmax, yvmin) <= 0)
    report(yvmax, msg::yvmax_not_above_yvmin(shown(yvmax), shown(yvmin)));
}

void Rules::stabiliser(const Seen& r) {
  // Only a stabiliser whose stages the "esp" record gives: without them a record of zeros (an
  // absent stabiliser) and a one-stage record look alike.
  const bool speed = r.expected.kind == Kind::SpeedOne || r.expected.kind == Kind::SpeedReal ||
                     r.expected.kind == Kind::SpeedComplex;
  const Held& stages = speed ? nllw_ : nllp_;
  if (!stages.known || !one_of(stages, {1, 2})) return;
  for (const StabiliserFields& s : kStabilisers) {
    // The entry must match both the kind and the stage count, so a two-stage record such as
    // SpeedReal with NLLW 1 finds no entry and is not checked.
    if (s.kind != r.expected.kind || s.count != stages.as_int()) continue;
    Held kesp = held(r, s.kesp);
    Held tw = held(r, s.tw);
    Held den[2] = {held(r, s.denominators[0]), held(r, s.denominators[1])};
    if (tw.known && sign(tw) <= 0) report(tw, msg::washout_not_positive(shown(tw)));
    for (int i = 0; i < s.count; ++i)
      if (den[i].known && sign(den[i]) <= 0)
        report(den[i], msg::stabiliser_denominator_not_positive(shown(den[i])));
    if (kesp.known && sign(kesp) == 0) report(kesp, msg::kesp_zero(shown(kesp)));
    for (int i = 0; i < s.count; ++i) at_least_two_steps(den[i]);
    return;
  }
}

void Rules::finish() {
  if (din_ == nullptr) return;
  // lf_th is filled only when a branch matched LF with both ends known, so a faulted line that no
  // branch matched is not reported.
  if (fault_.pending && !fault_.joined && !fault_.unknown && fault_.lf_th)
    report(fault_.jk,
           msg::fault_not_on_its_line(shown(fault_.lf), shown(fault_.jk), shown(fault_.jkk),
                                      fault_.lf_th->first, fault_.lf_th->second));
  if (nb_.known && nl_.known && !nb_short_reported_) {
    const std::int64_t read =
        std::max<std::int64_t>(nb_.as_int(), 0) + std::max<std::int64_t>(nl_.as_int(), 0);
    if (const std::int64_t more = din_->lines_after(read); more > 0)
      report(nb_, msg::power_flow_lines_not_read(more, din_->name(), shown(nb_), shown(nl_)));
  }
}

}  // namespace kolven::check
