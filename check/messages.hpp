// Every text the checker reports, each written once by the function that names it, with its code
// and its severity. Format faults (F01-F22) and the rules for the values (E01-E20 errors, W01-W23
// warnings) are numbered apart; a code keeps its meaning from one version to the next.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "check/diagnostic.hpp"

namespace kolven::check::messages {

// A value as a message shows it: its field's name and the text the file holds, "XLD = 0.30000".
struct Shown {
  std::string_view name;
  std::string_view text;
};

// --- The characters of a line.
Message line_end_without_cr(std::int64_t following);  // F01; `following` lines more in the run
Message last_line_without_end();                      // F02
Message tab_in_record();                              // F20
Message line_too_long(std::int64_t length, unsigned record_length);  // F21
Message line_without_end(std::int64_t read);                         // F22

// --- The order of the records. `what` names a record as describe() does.
Message record_missing(std::string_view what);  // F03
Message record_missing_by_count(std::string_view what, std::string_view count,
                                std::int32_t value);  // F03
Message record_extra();                               // F04
Message records_extra_to_the_end(std::int64_t more);  // F04
Message record_beyond_count(std::string_view what, std::string_view count,
                            std::int32_t value);                           // F04
Message records_swapped(std::string_view second, std::string_view first);  // F05
Message wrong_label(std::string_view expected, std::string_view found);    // F06
Message wrong_index(std::int32_t expected, std::string_view found);        // F07

// --- The fields of a record. `field` names a field with its form: "campo XLD (F10.5)".
Message field_of_asterisks(std::string_view field);  // F08
Message field_blank(std::string_view field);         // F09
Message comma_in_field(std::string_view field);      // F10
Message blank_inside_field(std::string_view field);  // F11
Message field_not_a_number(std::string_view field);  // F12
Message field_not_finite(std::string_view field);    // F12
Message record_ends_inside(std::string_view field);  // F13
Message text_outside_fields();                       // F14
Message text_beyond_the_record();                    // F15
Message blanks_at_the_end();                         // F16
enum class Shift : std::uint8_t { Missing, ExtraBlank, ExtraCharacter };
Message fields_shifted(Shift shift);  // F17

// --- The comparison with the power-flow file.
Message differs_from_power_flow(std::string_view field, std::int64_t din_line,
                                std::string_view din_name, std::string_view expected);  // F18
Message power_flow_ends_before(std::string_view din_name, std::int64_t din_line);       // F19

// --- Errors: values the simulator cannot use.
Message dt_not_positive(Shown dt);                      // E01
Message tif_not_above_dt(Shown tif, Shown dt);          // E02
Message model_type_unknown(Shown t);                    // E04
Message inertia_not_positive(Shown h);                  // E05
Message reactance_not_positive(Shown x);                // E06
Message tld0_not_positive(Shown tld0, Shown t);         // E07
Message model3_time_constant_not_positive(Shown x);     // E08
Message excitation_type_unknown(Shown k);               // E09
Message te_zero(Shown te, Shown k);                     // E10
Message not_zero_for_models_3_and_4(Shown x, Shown k);  // E11
Message exty_not_0_or_1(Shown exty);                    // E12
Message vmax_not_above_vmin(Shown vmax, Shown vmin);    // E13
Message stage_count_unknown(Shown n);                   // E14
Message zero_type_unknown(Shown z, Shown n);            // E15
Message washout_not_positive(Shown tw);                 // E16
Message stabiliser_denominator_not_positive(Shown t);   // E17
Message faulted_line_below_1(Shown lf);                 // E18
Message faulted_line_above_nl(Shown lf, Shown nl);      // E18
Message too_many_generators_perturbed(Shown ng);        // E19
Message model3_reactance_not_positive(Shown x);         // E20

// --- Warnings: values that are almost surely a slip.
Message counts_zero(Shown first, Shown second);                       // W01; `second` may be empty
Message xld_not_below_xd(Shown xld, Shown xd);                        // W02
Message xq_not_positive(Shown xq, Shown t);                           // W03
Message xlld_not_below_xld(Shown xlld, Shown xld);                    // W04
Message xl_not_below_xlld(Shown xl, Shown xlld);                      // W05
Message xlq_not_below_xq(Shown xlq, Shown xq);                        // W06
Message subtransient_not_below_transient(Shown t2, Shown t1);         // W07
Message negative(Shown x);                                            // W08
Message ka_not_positive(Shown ka);                                    // W09
Message xvmax_not_above_xvmin(Shown xvmax, Shown xvmin);              // W10
Message lead_lag_denominator_not_positive(Shown tm, Shown k);         // W11
Message tse_not_positive(Shown tse, Shown mu);                        // W12
Message yvmax_not_above_yvmin(Shown yvmax, Shown yvmin);              // W13
Message kesp_zero(Shown kesp);                                        // W14
Message time_constant_below_two_steps(Shown t, Shown dt);             // W15
Message clearing_time_outside(Shown tcl, Shown tif);                  // W16; `tif` may be empty
Message bus_not_in_network(Shown bus);                                // W17
Message bus_of_another_generator(Shown bus, std::int32_t generator);  // W18
Message branch_bus_not_in_network(Shown bus);                         // W19
Message bus_line_read_as_branch(std::int32_t branch, unsigned last_column,
                                Shown nb);  // W20; `nb` may be empty
Message power_flow_lines_not_read(std::int64_t lines, std::string_view din_name, Shown nb,
                                  Shown nl);  // W21
Message fault_not_on_its_line(Shown lf, Shown jk, Shown jkk, std::int32_t from,
                              std::int32_t to);  // W22
Message print_step_not_computed(Shown written, Shown dt, Shown tif,
                                std::string_view computed);  // W23

}  // namespace kolven::check::messages
