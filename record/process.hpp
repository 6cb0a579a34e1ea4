// The process around the run: what the program makes sure of before its first statement, so that
// no record is lost or overwritten whatever the environment it is started in.
#pragma once

namespace kolven::record {

// Prepares the process for a run; called first by the run, and again harmlessly:
// - standard input, output and error that are closed are opened on /dev/null, so that no file of
//   the run can take their place (the data file would otherwise receive the diagnostic line);
// - a file larger than the size limit is a refused write (38), not an end by SIGXFSZ;
// - SIGINT, SIGTERM, SIGHUP and SIGQUIT hand the completed records over, then end the process by
//   the same signal; a signal that the program was started ignoring stays ignored;
// - running out of memory ends the run through the fatal path (41), the records kept.
void prepare_process();

}  // namespace kolven::record
