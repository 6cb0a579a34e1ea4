/*
 * Predicts, record by record, which record of the data file comes next and how many values it
 * should pass, and moves on once a record is taken. next() reads the current step and the counts
 * and choices kept from earlier records (NB, NG, NL, the disturbance code, T, the stabiliser
 * stages and zero types); where one of these is unknown it looks at the lines ahead, by their
 * labels or by how many values they hold. take() is given each record that next() predicted: it
 * stores what that record decides and sets the next step. end_block() and extend_block() let a
 * block of buses, branches or generators end before its declared count or run past it.
 */
#include "check/sequence.hpp"

#include <algorithm>

#include "check/match.hpp"
#include "datagen/disturbance_details.hpp"
#include "datagen/generator.hpp"
#include "datagen/stabiliser.hpp"
#include "datagen/title_size.hpp"

namespace kolven::check {
namespace {

// The values that decide what follows, by their names in the records' descriptions.
constexpr int kNbValue = value_of(datagen::kDimsist, "NB");
constexpr int kNgValue = value_of(datagen::kDimsist, "NG");
constexpr int kNlValue = value_of(datagen::kDimsist, "NL");
constexpr int kCodeValue = value_of(datagen::kTipfalt, "TIPO");
constexpr int kTValue = value_of(datagen::kMaq, "T");
constexpr int kNllwValue = value_of(datagen::kEsp, "NLLW");
constexpr int kNllpValue = value_of(datagen::kEsp, "NLLP");
constexpr int kIzwValue = value_of(datagen::kEsp, "IZW");
constexpr int kIzpValue = value_of(datagen::kEsp, "IZP");

// A choice value written as asterisks did not fit its field, so it is none of the values the
// screens offer: it stands for any such value.
constexpr std::int32_t kBeyondChoices = 99;

// Perturbations per record; the first record holds the label besides.
constexpr int kPerRecord = datagen::kPerturbationsPerRecord;

// The stabiliser record that n stages and zero type z give; none for the values the screens do not
// offer.
std::optional<Kind> stabiliser(std::int32_t n, std::int32_t z, bool speed) {
  if (n == 0) return speed ? Kind::SpeedAbsent : Kind::PowerAbsent;
  if (n == 1) return speed ? Kind::SpeedOne : Kind::PowerOne;
  if (n == 2 && z == 0) return speed ? Kind::SpeedReal : Kind::PowerReal;
  if (n == 2 && z == 1) return speed ? Kind::SpeedComplex : Kind::PowerComplex;
  // Every other pair lands here, e.g. n = 2 with z = -1 (unknown) or 99, or n = 99 written as
  // asterisks, so no record is known for it.
  return std::nullopt;
}

// A choice as the sequence takes it: the values 0 to `highest` the screens offer, asterisks (a
// value beyond every choice, which has no record), or unknown.
std::optional<std::int32_t> offered(std::optional<std::int32_t> v, std::int32_t highest) {
  // Example with highest 2: 1 and 99 pass unchanged, 5 or -1 become unknown so the lines ahead
  // decide, and a missing value stays missing.
  if (v && *v != kBeyondChoices && (*v < 0 || *v > highest)) return std::nullopt;
  return v;
}

// The values a statement of `kind` passes.
std::int16_t values(Kind kind) {
  return static_cast<std::int16_t>(record_kind(kind).values);
}

}  // namespace

Expected Sequence::expect(Kind kind) const {
  // Records inside a generator's group carry that generator's number, generator_, which take()
  // sets from each Maq1 record.
  return Expected{kind, values(kind), generator_};
}

int Sequence::stabiliser_values(const std::string* line) const {
  // A line is classed by whether it reads as written under the layout of the four-value or the
  // six-value speed record; 0 means neither, and a missing line counts as neither.
  if (line == nullptr) return 0;
  if (as_written(*line, c_->of(Kind::SpeedOne, 4))) return 4;
  if (as_written(*line, c_->of(Kind::SpeedReal, 6))) return 6;
  return 0;
}

std::optional<Expected> Sequence::next(const Ahead& ahead) const {
  switch (step_) {
    case Step::Title:
      return expect(Kind::Title);
    case Step::Dimsist:
      return expect(Kind::Dimsist);
    case Step::Tipfalt:
      return expect(Kind::Tipfalt);
    case Step::Tempo:
      return expect(Kind::Tempo);
    case Step::Details: {
      Kind kind = Kind::Locfalt;
      if (code_) {
        // Codes up to 5 are faults; 6 gives initial speeds and any higher code initial angles, the
        // same split the data-entry run uses when it writes vel0 or ang0.
        kind = *code_ <= 5 ? Kind::Locfalt : *code_ == 6 ? Kind::Vel0 : Kind::Ang0;
      } else if (const std::string* a = ahead.at(0)) {
        if (c_->has_label(Kind::Vel0, *a)) kind = Kind::Vel0;
        if (c_->has_label(Kind::Ang0, *a)) kind = Kind::Ang0;
      }
      if (kind == Kind::Locfalt) return expect(Kind::Locfalt);
      // NG unknown: -1 marks the count of values as not known, and take() then counts the values
      // the line holds.
      if (!ng_) return Expected{kind, -1, 0};
      // NG is clamped to 0..kMaxPerturbed, then the label plus up to kPerRecord values: NG = 5
      // gives 6, NG = 10 gives 9, a negative NG gives 1.
      const int n = std::clamp<std::int32_t>(*ng_, 0, datagen::kMaxPerturbed);
      return Expected{kind, static_cast<std::int16_t>(1 + std::min(n, kPerRecord)), 0};
    }
    case Step::Empty:
      return expect(Kind::Empty);
    case Step::PerturbationMore: {
      if (ng_) {
        const int n = std::clamp<std::int32_t>(*ng_, 0, datagen::kMaxPerturbed);
        // Only NG past kPerRecord has a continuation: NG = 10 gives one record of 2 values, while
        // NG = 8 goes straight to the network.
        if (n > kPerRecord)
          return Expected{Kind::PerturbationMore, static_cast<std::int16_t>(n - kPerRecord), 0};
        return network(ahead);
      }
      // NG unknown: a full first record followed by a line that no label claims.
      const std::string* a = ahead.at(0);
      // A continuation is assumed only after a first record that was full (label plus kPerRecord
      // values) and when the next line is not blank and carries none of the known labels.
      if (perturbation_values_ == 1 + kPerRecord && a != nullptr && !content(*a).empty() &&
          c_->known_label(*a).empty())
        return Expected{Kind::PerturbationMore, -1, 0};
      return network(ahead);
    }
    case Step::Network:
      return network(ahead);
    case Step::Maq2:
      return expect(Kind::Maq2);
    case Step::AfterMaq: {
      if (t_) {
        // Models 0 and 2 have no further records for this generator; model 3 adds its own record
        // before Rv1, and every other value, asterisks included, goes to Rv1.
        if (*t_ == 0 || *t_ == 2) return generator(ahead);
        return expect(*t_ == 3 ? Kind::Model3 : Kind::Rv1);
      }
      const std::string* a = ahead.at(0);
      // T unknown: the next line decides; a line that is not there leads to the next generator
      // when ahead ends at it and to Rv1 otherwise, and a line with neither label is taken as the
      // model 3 record.
      if (a == nullptr) return ahead.ends_at(0) ? generator(ahead) : expect(Kind::Rv1);
      if (c_->has_label(Kind::Rv1, *a)) return expect(Kind::Rv1);
      if (c_->has_label(Kind::Maq1, *a)) return generator(ahead);
      return expect(Kind::Model3);
    }
    case Step::Rv1:
      return expect(Kind::Rv1);
    case Step::Rv2:
      return expect(Kind::Rv2);
    case Step::Co:
      return expect(Kind::Co);
    case Step::Exc1:
      return expect(Kind::Exc1);
    case Step::Exc2:
      return expect(Kind::Exc2);
    case Step::Exc3:
      return expect(Kind::Exc3);
    case Step::Esp:
      return expect(Kind::Esp);
    case Step::Speed:
      // speed_kind() gives none when no speed-derived record is expected, and the step falls
      // through to the power-derived stabiliser.
      if (const std::optional<Kind> k = speed_kind(ahead)) return expect(*k);
      return power(ahead);
    case Step::Power:
      return power(ahead);
    case Step::Generator:
      return generator(ahead);
  }
  return std::nullopt;
}

std::optional<Expected> Sequence::network(const Ahead& ahead) const {
  const std::string* a = ahead.at(0);
  // Buses come only before the first branch; with NB known they run up to NB, otherwise as long as
  // the next line carries the barra label. Each record's number is one past the last one taken.
  if (!branches_begun_) {
    if (nb_ ? buses_ < *nb_ : a != nullptr && c_->has_label(Kind::Barra, *a))
      return Expected{Kind::Barra, values(Kind::Barra), buses_ + 1};
  }
  // Branches follow the same way, by NL or by the ramo label; after them come the generators.
  if (nl_ ? branches_ < *nl_ : a != nullptr && c_->has_label(Kind::Ramo, *a))
    return Expected{Kind::Ramo, values(Kind::Ramo), branches_ + 1};
  return generator(ahead);
}

std::optional<Expected> Sequence::generator(const Ahead& ahead) const {
  const std::int32_t g = generator_ + 1;
  const std::string* a = ahead.at(0);
  // With NG known, generators run up to NG; otherwise a maq label on the next line starts another.
  // None here ends the sequence.
  if (ng_ ? g <= *ng_ : a != nullptr && c_->has_label(Kind::Maq1, *a))
    return Expected{Kind::Maq1, values(Kind::Maq1), g};
  return std::nullopt;
}

std::optional<Expected> Sequence::power(const Ahead& ahead) const {
  if (const std::optional<Kind> k = power_kind(ahead)) return expect(*k);
  return generator(ahead);
}

std::optional<Kind> Sequence::speed_kind(const Ahead& ahead) const {
  // With NLLW known and, for two stages, IZW known too, the record follows from them alone; a
  // value the screens do not offer yields none.
  if (nllw_ && (*nllw_ != 2 || izw_)) return stabiliser(*nllw_, izw_.value_or(-1), true);
  // Unknown (or two stages of an unknown zero type): the speed-derived stabiliser has a record
  // when more stabiliser records follow than the power-derived one takes.
  std::size_t lines = 0;
  while (lines < 2 && stabiliser_values(ahead.at(lines)) != 0) ++lines;
  bool present = lines >= 1;
  // A power-derived record known to exist claims one of those lines, so the speed record then
  // needs two. Example: NLLP = 1 and two such lines give lines = 2 > 1, a speed record; with one
  // line only, that line goes to the power record.
  if (nllp_ && (*nllp_ != 2 || izp_))
    present = lines > (stabiliser(*nllp_, izp_.value_or(-1), false) ? 1u : 0u);
  if (!present) return std::nullopt;
  // Six values mean the real-zero record; otherwise SpeedOne, except when NLLW is 2 with an
  // unknown zero type, where only the six-value form fits and the line is left to the power
  // record.
  if (stabiliser_values(ahead.at(0)) == 6) return Kind::SpeedReal;
  return nllw_ ? std::nullopt : std::optional(Kind::SpeedOne);
}

std::optional<Kind> Sequence::power_kind(const Ahead& ahead) const {
  if (nllp_) {
    // Two stages of unknown zero type: only a six-value line is taken, as PowerReal.
    if (*nllp_ == 2 && !izp_)
      return stabiliser_values(ahead.at(0)) == 6 ? std::optional(Kind::PowerReal) : std::nullopt;
    return stabiliser(*nllp_, izp_.value_or(-1), false);
  }
  // NLLP unknown: the shape of the next line decides, and a line of neither shape means no power
  // record.
  switch (stabiliser_values(ahead.at(0))) {
    case 4:
      return Kind::PowerOne;
    case 6:
      return Kind::PowerReal;
    default:
      return std::nullopt;
  }
}

// Ends the block of kind e at the records taken so far and returns the name and the count that was
// in force; none when that count was unknown, and for buses also once branches have begun.
std::optional<Sequence::Count> Sequence::end_block(const Expected& e) {
  switch (e.kind) {
    case Kind::Barra:
      if (!nb_ || branches_begun_) return std::nullopt;
      nb_ = buses_;
      // The count returned is the one the dimsist record declared, even if an earlier end of this
      // block has already lowered nb_.
      return Count{"NB", *declared_nb_};
    case Kind::Ramo:
      if (!nl_) return std::nullopt;
      {
        const Count c{"NL", *nl_};
        nl_ = branches_;
        // Ending the branches also closes the buses, so no barra record is expected after this.
        branches_begun_ = true;
        return c;
      }
    case Kind::Maq1:
      if (!ng_) return std::nullopt;
      {
        const Count c{"NG", *ng_};
        ng_ = generator_;
        return c;
      }
    default:
      return std::nullopt;
  }
}

std::optional<Sequence::Count> Sequence::extend_block(Kind kind, const Ahead& ahead) {
  // Works on a copy, so nothing changes unless the block really continues.
  Sequence t = *this;
  std::optional<std::int32_t>* count = nullptr;
  std::int32_t done = 0;
  const char* name = "";
  switch (kind) {
    case Kind::Barra:
      count = &t.nb_;
      done = buses_;
      name = "NB";
      break;
    case Kind::Ramo:
      count = &t.nl_;
      done = branches_;
      name = "NL";
      break;
    case Kind::Maq1:
      count = &t.ng_;
      done = generator_;
      name = "NG";
      break;
    default:
      return std::nullopt;
  }
  // Only a block that has reached its known count can be extended.
  if (!*count || done < **count) return std::nullopt;
  const Count c{name, **count};
  // With the count unknown, next() falls back to the labels ahead; the copy is kept only if it
  // predicts another record of the same kind. Example: NB = 3, three buses taken and a barra line
  // ahead: a fourth bus is expected and NB stays unknown from then on.
  count->reset();
  const std::optional<Expected> e = t.next(ahead);
  if (!e || e->kind != kind) return std::nullopt;
  *this = t;
  return c;
}

void Sequence::take(const Expected& e, const std::string* line) {
  // A missing line gives unknown values. Counts and choices differ only in what read_int is given
  // for a field of asterisks: kBeyondChoices for a choice, nothing for a count.
  const auto count = [&](int value) -> std::optional<std::int32_t> {
    if (line == nullptr) return std::nullopt;
    return read_int(*c_, e.kind, value, *line, std::nullopt);
  };
  const auto choice = [&](int value) -> std::optional<std::int32_t> {
    if (line == nullptr) return std::nullopt;
    return read_int(*c_, e.kind, value, *line, kBeyondChoices);
  };
  switch (e.kind) {
    case Kind::Title:
      step_ = Step::Dimsist;
      break;
    case Kind::Dimsist:
      nb_ = count(kNbValue);
      // declared_nb_ keeps the declared NB for end_block, which overwrites nb_.
      declared_nb_ = nb_;
      ng_ = count(kNgValue);
      nl_ = count(kNlValue);
      step_ = Step::Tipfalt;
      break;
    case Kind::Tipfalt:
      code_ = count(kCodeValue);
      step_ = Step::Tempo;
      break;
    case Kind::Tempo:
      step_ = Step::Details;
      break;
    case Kind::Locfalt:
      step_ = Step::Empty;
      break;
    case Kind::Empty:
      step_ = Step::Network;
      break;
    case Kind::Vel0:
    case Kind::Ang0:
      // The number of perturbation values is kept so that, with NG unknown, the continuation check
      // can tell whether the first record was full.
      perturbation_values_ = e.values >= 0     ? static_cast<unsigned>(e.values)
                             : line != nullptr ? values_held(*c_, e.kind, *line)
                                               : 0u;
      step_ = Step::PerturbationMore;
      break;
    case Kind::PerturbationMore:
      step_ = Step::Network;
      break;
    case Kind::Barra:
      // e.number is one past the previous bus, so buses_ counts the buses taken.
      buses_ = e.number;
      step_ = Step::Network;
      break;
    case Kind::Ramo:
      // The first branch closes the bus block for network().
      branches_begun_ = true;
      branches_ = e.number;
      step_ = Step::Network;
      break;
    case Kind::Maq1:
      generator_ = e.number;
      // T is kept as a choice so that AfterMaq can pick the records that follow this generator.
      t_ = choice(kTValue);
      step_ = Step::Maq2;
      break;
    case Kind::Maq2:
      step_ = Step::AfterMaq;
      break;
    case Kind::Model3:
      step_ = Step::Rv1;
      break;
    case Kind::Rv1:
      step_ = Step::Rv2;
      break;
    case Kind::Rv2:
      step_ = Step::Co;
      break;
    case Kind::Co:
      step_ = Step::Exc1;
      break;
    case Kind::Exc1:
      step_ = Step::Exc2;
      break;
    case Kind::Exc2:
      step_ = Step::Exc3;
      break;
    case Kind::Exc3:
      step_ = Step::Esp;
      break;
    case Kind::Esp:
      // A number of stages or a zero type that the screens do not offer (a slip the rules
      // report) leaves its stabiliser to the lines ahead: the data-entry run writes no record
      // for it, but a file edited by hand may still hold the record of the value it had.
      nllw_ = offered(choice(kNllwValue), 2);
      nllp_ = offered(choice(kNllpValue), 2);
      izw_ = offered(choice(kIzwValue), 1);
      izp_ = offered(choice(kIzpValue), 1);
      step_ = Step::Speed;
      break;
    case Kind::SpeedAbsent:
    case Kind::SpeedOne:
    case Kind::SpeedReal:
    case Kind::SpeedComplex:
      step_ = Step::Power;
      break;
    case Kind::PowerAbsent:
    case Kind::PowerOne:
    case Kind::PowerReal:
    case Kind::PowerComplex:
      step_ = Step::Generator;
      break;
  }
}

}  // namespace kolven::check
