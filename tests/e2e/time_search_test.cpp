// The step taken for one time asked for (-t with -dttol) on the .dat and the .xmdf road alike, and the
// refusals of a time search that name the reason: a tolerance below 0, a .dat file of no time step, a
// dataset without the time asked for, a Maximums dataset of several steps. The models are those of
// tests/data/e2e/make_times_fixtures.py: steps at 0, 1.5 and 3 hours whose depths start at 0.25, 10.25
// and 20.25, so the values written say which step was taken (longrun_d.dat: seven steps, the last two at
// 1000000 and 10000000 hours, starting at 50.25 and 60.25).
#include "e2e/e2e_harness.h"

using namespace e2e;

namespace {

std::vector<std::string> mifPair(const std::string& stem) { return {stem + ".mif", stem + ".mid"}; }

// One step of tsteps_d.dat or tsteps.xmdf written as stem: its name, first value and console line.
Case stepTaken(const std::string& name, const std::string& args, const std::string& stem,
               const std::string& firstValue, const std::string& found) {
  return {name, args, mifPair(stem), {{stem + ".mif", {"Feature Count: 12", "Depth (Real) = " + firstValue}}}, 0,
          {found}};
}

std::vector<Case> timeSearchCases() {
  const std::string noStep = "\nERROR - .dat file holds no time step, only its header: ";
  return {
      // A step at the very time asked for lies within any tolerance, 0 included.
      stepTaken("dttol0_exact_dat", "-b -mif -t1.5 -dttol0 tsteps_d.dat", "tsteps_d_t1.5000", "10.25",
                "\n...Found time      1.500 in dat file.\n"),
      stepTaken("dttol0_exact_xmdf", "-b -mif -typed -t1.5 -dttol0 tsteps.xmdf", "tsteps_d_t1.5000", "10.25",
                "\n   Found closest time: 1.5\n"),
      // The nearest step within the tolerance, not the first one within it; the console names its time.
      stepTaken("nearest_exact_dat", "-b -mif -t1.5 -dttol2 tsteps_d.dat", "tsteps_d_t1.5000", "10.25",
                "\n...Found time      1.500 in dat file.\n"),
      stepTaken("nearest_later_dat", "-b -mif -t2.9 -dttol2 tsteps_d.dat", "tsteps_d_t3.0000", "20.25",
                "\n...Found time      3.000 in dat file.\n"),
      stepTaken("nearest_later_xmdf", "-b -mif -typed -t2.9 -dttol2 tsteps.xmdf", "tsteps_d_t3.0000", "20.25",
                "\n   Found closest time: 3.\n"),
      // Two steps equally near: the first.
      stepTaken("nearest_tie_dat", "-b -mif -t0.75 -dttol2 tsteps_d.dat", "tsteps_d_t0.0000", "0.25",
                "\n...Found time      0.000 in dat file.\n"),
      stepTaken("nearest_tie_xmdf", "-b -mif -typed -t0.75 -dttol2 tsteps.xmdf", "tsteps_d_t0.0000", "0.25",
                "\n   Found closest time: 0.\n"),
      // -sec: the steps (hours) against the time in seconds; 10800 s is the nearer.
      stepTaken("nearest_seconds_dat", "-b -mif -sec -t9000 -dttol4000 tsteps_d.dat", "tsteps_d_t3.0000",
                "20.25", "\n...Found time  10800.000 in dat file.\n"),
      // Times too wide for the line's ten places are named whole (longrun_d.dat, steps 6 and 7).
      stepTaken("wide_time_dat", "-b -mif -t1e6 longrun_d.dat", "longrun_d_t1000000.0000", "50.25",
                "\n...Found time  1000000.000 in dat file.\n"),
      stepTaken("wider_time_dat", "-b -mif -t1e7 longrun_d.dat", "longrun_d_t10000000.0000", "60.25",
                "\n...Found time  10000000.000 in dat file.\n"),

      // ---- refusals that name their reason ----
      {"dttol_negative", "-b -mif -t1.5 -dttol-1 tsteps_d.dat", {}, {}, 1,
       {"\nERROR - Time search tolerance (-dttol) of -1 cannot be used: it must be 0 or more (-dttol0.01).\n"}},
      {"dttol_negative_xmdf", "-b -mif -typed -t1.5 -dttol-0.5 tsteps.xmdf", {}, {}, 1,
       {"\nERROR - Time search tolerance (-dttol) of -0.5 cannot be used: it must be 0 or more (-dttol0.01).\n"}},
      // A header whose counts no step of the file's size could hold, and one whose counts fit: no step.
      {"no_step_counts_beyond_file", "-b -mif -t1 nostep_d.dat", {}, {}, 1, {noStep + "nostep_d.dat\n"}},
      {"no_step_all_times", "-b -mif -tAll nostep_d.dat", {}, {}, 1, {noStep + "nostep_d.dat\n"}},
      {"no_step_time", "-b -mif -t1 emptyrun_h.dat", {}, {}, 1, {noStep + "emptyrun_h.dat\n"}},
      {"no_step_all_times_counts_fit", "-b -asc -tAll emptyrun_h.dat", {}, {}, 1, {noStep + "emptyrun_h.dat\n"}},
      // The time asked for as it was given, and the times the file holds, the .dat and .xmdf road alike:
      // all of a few, else the first two and the last.
      {"dat_time_as_asked", "-b -mif -t1.50001 -dttol0 tsteps_d.dat", {}, {}, 1,
       {"\nERROR - Could not find specified timestep in .dat file.\n"
        "   No time step of tsteps_d.dat lies within 0 of the time asked for, 1.50001 hours.\n"
        "   tsteps_d.dat holds 3 time steps (times 0., 1.5 and 3.).\n"}},
      {"xmdf_time_as_asked", "-b -mif -typed -t1.50001 -dttol0 tsteps.xmdf", {}, {}, 1,
       {"\nERROR - Closest time \"1.5\" is not within time search tolerance\n"
        "   Dataset \"Model/Temporal/Depth\" of tsteps.xmdf holds no time step within 0 of the time asked for, "
        "1.50001: it holds 3 time steps (times 0., 1.5 and 3.).\n"}},
      {"dat_times_held", "-b -mif -t2 tsteps_d.dat", {}, {}, 1,
       {"   No time step of tsteps_d.dat lies within 0.0001 of the time asked for, 2 hours.\n"
        "   tsteps_d.dat holds 3 time steps (times 0., 1.5 and 3.).\n"}},
      {"dat_times_held_seconds", "-b -mif -sec -t2 tsteps_d.dat", {}, {}, 1,
       {"   No time step of tsteps_d.dat lies within 0.0001 of the time asked for, 2 seconds.\n"
        "   tsteps_d.dat holds 3 time steps (times 0., 5400. and 10800.) in seconds.\n"}},
      {"dat_many_times_held", "-b -mif -t5 longrun_d.dat", {}, {}, 1,
       {"   No time step of longrun_d.dat lies within 0.0001 of the time asked for, 5 hours.\n"
        "   longrun_d.dat holds 7 time steps (times 0., 1., ... 10000000.).\n"}},
      // Every dataset is looked at before anything is written; the one without the time is named.
      {"xmdf_dataset_lacks_time", "-b -mif -typeAll -t1.5 tsteps.xmdf", {}, {}, 1,
       {"\nERROR - Closest time \"0.\" is not within time search tolerance\n"
        "   Dataset \"Model/Temporal/Water Level\" of tsteps.xmdf holds no time step within 0.0001 of the time asked "
        "for, 1.5: it holds 2 time steps (times 0. and 3.).\n"}},
      // No time was asked for: what the Maximums dataset holds is said.
      {"xmdf_maximums_of_two_steps", "-b -mif -typed -max tsteps.xmdf", {}, {}, 1,
       {"\nERROR - Dataset \"Model/Maximums/Depth\" of tsteps.xmdf holds 2 time steps (times 1.5 and 3.), none of "
        "which is the maximum asked for.\n"
        "   A dataset of one step is taken as the maximum; of several steps, only a step at time 99999 is.\n"}},
  };
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(TimeSearch, EndToEnd, ::testing::ValuesIn(timeSearchCases()), CaseName());
