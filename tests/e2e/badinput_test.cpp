// End-to-end cases of damaged inputs and edge values: values and coordinates that do not fit their
// fields, times that would share an output name, grids that cannot be built, and requests the input
// cannot serve, each refused before any output is made.
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "e2e/e2e_harness.h"

using namespace e2e;

namespace {

namespace fs = std::filesystem;

std::vector<Case> badInputCases() {
  return {
      // Coordinates that fill their 16-character field stay apart; values wider than their fields are
      // written whole.
      {"badinput_wide_values_mif", "-b -mif badin.2dm", {"badin.2dm.mif", "badin.2dm.mid"},
       {{"badin.2dm.mif",
         {"Feature Count: 20", "POLYGON ((1000 -12000000,1010 -11999990,1010 -12000000,1000 -12000000))",
          "Elevation (Real) = 1234567.125", "MatID (Integer) = 123456", "POINT (1000 -11999990)"}}}},
      // The header's cell size reads back as the spacing: the east edge is 1000 + 11 x 2.5625.
      {"badinput_fine_spacing_asc", "-b -asc -grid2.5625 small.2dm", {"small.2dm_g002.56.asc", "small.2dm_g002.56.prj"},
       {{"small.2dm_g002.56.asc", {"Size is 11, 7", "Pixel Size = (2.562500000000000,-2.562500000000000)"}}}},
      // Two times that four decimals do not tell apart get five in every name of the run.
      {"badinput_close_times_mif", "-b -mif -tAll badtimes_d.dat",
       {"badtimes_d_t0.50000.mif", "badtimes_d_t0.50000.mid", "badtimes_d_t0.50001.mif", "badtimes_d_t0.50001.mid",
        "badtimes_d_t1.00000.mif", "badtimes_d_t1.00000.mid"},
       {}, 0, {"Finished processing .dat file."}},
      {"badinput_repeated_time", "-b -mif -tAll badrep_d.dat", {}, {}, 1,
       {"ERROR - Output time 0.5 appears more than once in badrep_d.dat: its outputs would replace each other."}},
      {"badinput_stray_node_grid", "-b -asc badfar.2dm", {}, {}, 1,
       {"Planned grid: 4 rows x 1199999999800 columns, 28799999995200 bytes.",
        "ERROR - Could not allocate enough memory (RAM) for a grid of 4 rows x 1199999999800 columns:",
        "grid spacing 5. over mesh extents x 1000. to 6000000000000., y 2000. to 2020."}},
      {"badinput_no_rows_grid", "-b -asc -grid50 small.2dm", {}, {}, 1,
       {"ERROR - The grid would have 0 rows x 0 columns: grid spacing 50. over mesh extents x 1000. to 1030., y "
        "2000. to 2020."}},
      {"badinput_empty_mesh", "-b -mif badempty.2dm", {}, {}, 1, {"ERROR - .2dm file has no nodes: badempty.2dm"}},
      {"badinput_cp_on_mesh", "-b -cp cp.mif small.2dm", {}, {}, 1,
       {"ERROR - Calibration point (-cp) and long profile (-lp) outputs need results (.dat or .xmdf), not a .2dm "
        "mesh."}},
      {"badinput_huge_precision", "-b -mif -prec1.500 -t0.5 small_d.dat", {}, {}, 1,
       {"ERROR - Output precision (-prec) of 1 units and 500 decimal places gives a field of 502 characters; at "
        "most 64 can be written."}},
      {"badinput_huge_scale_factor", "-b -shp -vector -sf3.4e38 -t0.5 small_V.dat", {}, {}, 1,
       {"ERROR - Scale factor (-sf) of 3.4e+38 cannot be represented in arrows"}},
      {"badinput_huge_tail", "-b -mif -vector -ttf1e38 -t0.5 small_V.dat", {}, {}, 1,
       {"ERROR - Tail thickness factor (-ttf) of 1e+38 cannot be represented in arrows"}},
      {"badinput_bad_value_named", "-b -mif -cd0.5x -t0.5 small_d.dat", {}, {}, 1,
       {"ERROR reading data\n   Option -cd cannot take the value \"0.5x\"."}},
  };
}

INSTANTIATE_TEST_SUITE_P(BadInput, EndToEnd, ::testing::ValuesIn(badInputCases()), CaseName());

// A step converted during -tAll gives exactly the bytes it gives when converted alone, also when it
// carries no wet flags of its own and a later step does.
TEST(BadInputAllTimes, EachStepAsWhenConvertedAlone) {
  const fs::path base = fs::temp_directory_path() / ("kestrum_e2e_alltimes_" + std::to_string(::getpid()));
  const fs::path old = fs::current_path();
  for (const char* run : {"all", "one"}) {
    fs::create_directories(base / run);
    for (const char* f : {"badwet.2dm", "badwet_d.dat", "Header.mif"})
      fs::copy_file(modelsDir() / f, base / run / f, fs::copy_options::overwrite_existing);
  }
  fs::current_path(base / "all");
  std::string console;
  ASSERT_EQ(e2e::run(binary() + " -b -mif -tAll badwet_d.dat </dev/null", &console), 0) << console;
  fs::current_path(base / "one");
  ASSERT_EQ(e2e::run(binary() + " -b -mif -t0.5 badwet_d.dat </dev/null", &console), 0) << console;
  fs::current_path(old);
  for (const char* f : {"badwet_d_t0.5000.mif", "badwet_d_t0.5000.mid"})
    EXPECT_EQ(readFile(base / "all" / f), readFile(base / "one" / f)) << f;
  // Every node of the first step is there (none of its cells is dry).
  const std::string mid = readFile(base / "one" / "badwet_d_t0.5000.mid");
  EXPECT_EQ(std::count(mid.begin(), mid.end(), '\n'), 12);
  fs::remove_all(base);
}

}  // namespace
