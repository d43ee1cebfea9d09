// End-to-end cases of runs that lack something the user must give, run as CI runs them, with no console
// input: every prompt ends the run with one line that says the console input ended and what was asked
// for, and an -out without a file name is refused. Nothing is written in either case.
#include "e2e/e2e_harness.h"

using namespace e2e;

namespace {

const std::string kEnded = "\n\nERROR - No answer: the console input has ended. ";

// What an -out value that names no file ends the run with ("" for one missing).
std::string outRefused(const std::string& value) {
  return "\nERROR reading data\n   Option -out " +
         (value.empty() ? std::string("needs a value") : "cannot take the value \"" + value + "\"") + ".\n";
}

std::vector<Case> consoleEndCases() {
  return {
      // -out takes the next argument as its name, here the input's: no input is left, and the refusal says so.
      {"console_end_input_taken_by_out", "-b -mif -t0.5 -out small_d.dat", {}, {}, 1,
       {" Please enter the SMS .dat, .2dm or .xmdf file -> " + kEnded +
        "No input file (.dat, .2dm or .xmdf) given: small_d.dat was taken as the value of -out, and no results "
        "are left.\n"}},
      {"console_end_input_missing", "-b -mif -t0.5 absent_d.dat", {}, {}, 1,
       {" Please enter the SMS .dat, .2dm or .xmdf file -> " + kEnded +
        "No input file (.dat, .2dm or .xmdf) given: file absent_d.dat does not exist.\n"}},
      {"console_end_mesh_missing", "-b -mif -t0.5 -2dm none.2dm small_d.dat", {}, {}, 1,
       {" Please enter the SMS .2dm file -> " + kEnded + "No mesh file (.2dm) given: can't find file none.2dm.\n"}},
      {"console_end_precision", "-b -mif -prec6 -t0.5 small_d.dat", {}, {}, 1,
       {"Enter precision specification (eg. 5.3) then press Enter -> " + kEnded +
        "No precision specification given: \"6\" is not one.\n"}},
      {"console_end_grid_spacing", "-b -asc -grid small.2dm", {}, {}, 1,
       {"Enter spacing in metres -> " + kEnded + "No grid spacing given.\n"}},
      {"console_end_layer_missing", "-b -cp nothere.mif -t0.5 small_d.dat", {}, {}, 1,
       {"Check file exists and press enter or enter another file name: " + kEnded +
        "No other file name given: \"nothere.mif\" cannot be found.\n"}},
      {"console_end_output_folder_missing", "-b -mif -t0.5 -out nofolder/x small_d.dat", {}, {}, 1,
       {"Press Enter to Continue" + kEnded + "Could not open file: nofolder/x.mif (No such file or directory)\n"}},
      // -out with no name would name the outputs by their extension alone.
      {"out_without_name_last", "-b -shp -t0.5 small_d.dat -out", {}, {}, 1, {outRefused("")}},
      {"out_without_name_blank", "-b -mif -out \"\" -t0.5 small_d.dat", {}, {}, 1, {outRefused("")}},
      // "." and ".." name folders as "results/" does: they would give "..asc" and "...asc".
      {"out_names_current_folder", "-b -asc -t0.5 small_d.dat -out .", {}, {}, 1, {outRefused(".")}},
      {"out_names_parent_folder", "-b -asc -out .. -t0.5 small_d.dat", {}, {}, 1, {outRefused("..")}},
      {"out_names_folder_in_folder", "-b -shp -out ./.. -t0.5 small_d.dat", {}, {}, 1, {outRefused("./..")}},
      {"out_names_folder_backslash", "-b -mif -out '..\\' -t0.5 small_d.dat", {}, {}, 1, {outRefused("..\\")}},
  };
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(ConsoleEnd, EndToEnd, ::testing::ValuesIn(consoleEndCases()), CaseName());
