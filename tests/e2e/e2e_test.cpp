// End-to-end cases of the .dat and .2dm conversions (the harness is in e2e_harness.*).
#include "e2e/e2e_harness.h"

using namespace e2e;

namespace {

// The closing message of a .dat conversion; listing it among a case's console pieces makes a run
// that stops early fail even when the files it already wrote are right. Cases of a mesh alone look
// for "Finished." instead.
const char* kDone = "Finished processing .dat file.";

// Each case gives its name, arguments, the exact set of new files, GDAL checks, exit status and
// console pieces; the last three default to none, 0 and none. The name also picks expected/<name>/
// and the scratch folder, so it must be unique. Refused requests list no outputs and status 1, so
// any file they leave fails the set compare. A .mif, .shp or .asc output that no check names still
// gets a feature-count or size check, so a bare outputs list is read back by GDAL too.
std::vector<Case> cases() {
  // Expected names follow the arguments: -t0.5 gives "_t0.5000", -tAll in points_all_times gives
  // t0.5000, t1.0000 and Max pairs, point shapefiles end "_P" and polygon ones "_R", -grid5 and
  // the grid of -asc add "_g005", and -out result replaces the stem. With -dttol0.3, -t0.7 finds
  // time 0.5 and names the file after it. GDAL pieces are substrings, so "Depth (Real) = 0.01000"
  // needs just one feature with that value, and "Real (16.5)" is the width and precision a
  // shapefile field reports.
  return {
      // ---- node results as points ----
      {"points_depth_shp", "-b -shp -t0.5 small_d.dat", shpSet("small_d_t0.5000_P"),
       {{"small_d_t0.5000_P.shp",
         {"Geometry: Point", "Feature Count: 9", "Depth: Real (16.5)", "Depth (Real) = 0.01000", "POINT (1010 2000)"}}},
       0, {"Depth output detected- Setting cutoff depth of: 0.01", kDone}},
      {"points_level_mif", "-b -mif -t1 small_h.dat", {"small_h_t1.0000.mif", "small_h_t1.0000.mid"},
       {{"small_h_t1.0000.mif",
         {"Feature Count: 11", "WaterLevel: Real", "GroundLevel: Real", "Depth: Real", "WaterLevel (Real) = 2.26",
          "Depth (Real) = 0.51"}}}},
      {"points_level_cutoff", "-b -shp -cd0.6 -t0.5 small_h.dat", shpSet("small_h_t0.5000_P"),
       {{"small_h_t0.5000_P.shp", {"Feature Count: 4", "WaterLevel: Real (16.5)", "Depth (Real) = 0.75000"}}},
       0, {"Setting cutoff depth of: 0.6"}},
      {"points_vector_max_mif", "-b -mif -max small_V.dat", {"small_VMax.mif", "small_VMax.mid"},
       {{"small_VMax.mif", {"Feature Count: 12", "X: Real", "Angle: Real", "Angle (Real) = 180"}}}},
      {"points_vector_verbose_shp", "-b -shp -verbose -t0.5 small_V.dat", shpSet("small_V_t0.5000_P"),
       {{"small_V_t0.5000_P.shp",
         {"Feature Count: 11", "X: Real (16.5)", "Angle: Real (16.5)", "X_componen: Real (16.5)",
          "Y_componen: Real (16.5)", "Bearing: Real (16.5)", "Bearing (Real) = 143.13000"}}}},
      {"points_filter_pts", "-b -mif -ptsH -t0.5 small_d.dat", {"small_d_t0.5000.mif", "small_d_t0.5000.mid"},
       {{"small_d_t0.5000.mif", {"Feature Count: 6", "Depth (Real) = 0.063"}}}},
      {"points_remove_part", "-b -shp -rmp Roads -t0.5 small_d.dat", shpSet("small_d_t0.5000_P"),
       {{"small_d_t0.5000_P.shp", {"Feature Count: 7", "POINT (1030 2010)"}}}},
      {"points_vmax_mif", "-b -mif -vmax2 -t0.5 small_V.dat", {"small_V_t0.5000.mif", "small_V_t0.5000.mid"},
       {{"small_V_t0.5000.mif", {"Feature Count: 11", "Angle (Real) = -108.4"}}}},
      {"points_all_times", "-b -mif -tAll small_d.dat",
       {"small_d_t0.5000.mif", "small_d_t0.5000.mid", "small_d_t1.0000.mif", "small_d_t1.0000.mid",
        "small_dMax.mif", "small_dMax.mid"},
       {{"small_d_t1.0000.mif", {"Feature Count: 11"}}, {"small_dMax.mif", {"Feature Count: 12"}}},
       0, {"Found 3 timesteps in .dat file.", kDone}},
      // ---- arrows ----
      {"arrows_scaled_mif", "-b -mif -vector -sf0.5 -t0.5 small_V.dat", {"small_V_t0.5000.mif", "small_V_t0.5000.mid"},
       {{"small_V_t0.5000.mif", {"Feature Count: 9", "Value: Real", "POLYGON ((1007.5 2000.0,1012.5 2000.0,1010.890124 2000.431365"}}},
       0, {"Using default arrow head slant of 12."}},
      {"arrows_tail_slant_shp", "-b -shp -vector -ttf0.05 -slant6 -t0.5 small_V.dat", shpSet("small_V_t0.5000_R"),
       {{"small_V_t0.5000_R.shp", {"Geometry: Polygon", "Feature Count: 9", "Value: Real (16.5)", "Value (Real) = 1.00000"}}},
       0, {"Using user defined arrow head slant of 6."}},
      {"arrows_fixed_length", "-b -mif -vector -sf-3 -ttf-0.5 -verbose -t0.5 small_V.dat",
       {"small_V_t0.5000.mif", "small_V_t0.5000.mid"},
       {{"small_V_t0.5000.mif", {"Feature Count: 9"}}}},
      // ---- cell regions of a high-resolution mesh ----
      // A 9-node cell whose centre level lies below its centre ground gets depth 0, as the triangle does.
      {"regions_hires_mif", "-b -mif -region -t2 hires_h.dat", {"hires_h_t2.0000.mif", "hires_h_t2.0000.mid"},
       {{"hires_h_t2.0000.mif", {"Feature Count: 3", "WaterLevel: Real", "WaterLevel (Real) = 2.25",
                                 "GroundLevel (Real) = 2.75", "Depth (Real) = 0"}}}},
      {"regions_need_hires", "-b -mif -region -t0.5 small_d.dat", {}, {}, 1,
       {"ERROR - region option only valid for high res results."}},
      // ---- cell-centred results ----
      {"cell_centred_mif", "-b -mif -cc -t1 cc_d.dat", {"cc_d_t1.0000.mif", "cc_d_t1.0000.mid"},
       {{"cc_d_t1.0000.mif", {"Feature Count: 7", "Cell_ID: Integer", "Value: Real", "Cell_ID (Integer) = 8"}}},
       0, {"assume cell centered Zelmar output"}},
      {"cell_centred_vector_shp", "-b -shp -cc -t1 cc_V.dat", shpSet("cc_V_t1.0000_R"),
       {{"cc_V_t1.0000_R.shp",
         {"Feature Count: 7", "Cell_ID: Integer (8.0)", "Magnitude: Real (16.5)", "Magnitude (Real) = 5.00000"}}}},
      // Without -cc a file of one value per cell is still taken as cell-centred, after a warning.
      {"cell_centred_without_flag", "-b -mif -t1 cc_d.dat", {"cc_d_t1.0000.mif", "cc_d_t1.0000.mid"},
       {{"cc_d_t1.0000.mif", {"Feature Count: 7"}}},
       0, {"WARNING - Cell Centered flag not specified: use input flag \"-cc\"."}},
      {"cell_centred_refuses_grid", "-b -asc -cc -t1 cc_d.dat", {}, {}, 1,
       {"ERROR - ASCII grids (-asc) are not made from cell-centred .dat results"}},
      {"cell_counts_differ", "-b -mif -cc -t1 -2dm hires.2dm cc_d.dat", {}, {}, 1,
       {"ERROR - Number of cells in .dat file is different to .2dm file.\n\n"
        "ERROR - Number of cells in .dat file is different to .2dm file.\n"
        "        Check that they are from same Orvane run/model.",
        "Number of cells in .dat file =          8", "Number of cells in .2dm file =          3"}},
      // ---- text tables ----
      {"text_table_all_times", "-b -txt -tAll small_V.dat", {"small_V.txt"}, {}, 0,
       {"Found 3 timesteps in .dat file.", kDone}},
      {"text_table_one_time", "-b -txt -t1 small_d.dat", {"small_d.txt"}, {}, 0,
       {"WARNING - No maximum depth and time wet layer for this input: it needs .xmdf results.", kDone}},
      // A mesh with -txt alone has no table to write: no file is made.
      {"text_table_mesh_only", "-b -txt small.2dm", {}, {}, 0,
       {"WARNING - No text table for a mesh alone: -txt needs .dat or .xmdf results.\n   small.txt is not written.",
        "Finished."}},
      {"text_table_cell_centred", "-b -txt -cc -tAll cc_d.dat", {"cc_d.txt"}},
      // At one time a cell-centred file gives the table of that time (the time 1 block of the table of
      // every time), and no layer.
      {"text_table_cell_centred_one_time", "-b -txt -cc -t1 cc_d.dat", {"cc_d.txt"}},
      // ---- grids ----
      {"grid_asc", "-b -asc -t0.5 small_d.dat", {"small_d_t0.5000_g005.asc", "small_d_t0.5000_g005.prj"},
       {{"small_d_t0.5000_g005.asc", {"Size is 6, 4", "NoData Value=-999", "STATISTICS_MAXIMUM=1.6875"}}}},
      {"grid_asc_vx", "-b -asc -vx -t0.5 small_V.dat", {"small_V_t0.5000_Vx_g005.asc", "small_V_t0.5000_Vx_g005.prj"},
       {{"small_V_t0.5000_Vx_g005.asc", {"Size is 6, 4"}}}},
      {"grid_asc_vy", "-b -asc -vy -t0.5 small_V.dat", {"small_V_t0.5000_Vy_g005.asc", "small_V_t0.5000_Vy_g005.prj"},
       {{"small_V_t0.5000_Vy_g005.asc", {"Size is 6, 4"}}}},
      {"grid_asc_vdir", "-b -asc -vdir -t0.5 small_V.dat",
       {"small_V_t0.5000_Vdir_g005.asc", "small_V_t0.5000_Vdir_g005.prj"},
       {{"small_V_t0.5000_Vdir_g005.asc", {"Size is 6, 4"}}}},
      {"grid_asc_compass", "-b -asc -vdir -compass -t0.5 small_V.dat",
       {"small_V_t0.5000_Vdir_g005.asc", "small_V_t0.5000_Vdir_g005.prj"},
       {{"small_V_t0.5000_Vdir_g005.asc", {"Size is 6, 4"}}}},
      {"grid_mif", "-b -mif -grid5 -t0.5 small_d.dat", {"small_d_t0.5000_g005.mif", "small_d_t0.5000_g005.mid"},
       {{"small_d_t0.5000_g005.mif", {"POINT (1005 2000)", "Depth (Real) = 0.255"}}}},
      {"grid_shp_arrows", "-b -shp -grid5 -vector -t0.5 small_V.dat", shpSet("small_V_t0.5000_g005_R"),
       {{"small_V_t0.5000_g005_R.shp", {"Geometry: Polygon"}}}},
      // ---- the mesh itself ----
      {"mesh_mif", "-b -mif small.2dm", {"small.2dm.mif", "small.2dm.mid"},
       {{"small.2dm.mif",
         {"Feature Count: 20", "Grid_Ref: String (13.0)", "SMS_ID: Integer", "Elevation: Real", "MatID: Integer",
          "PtType: String (2.0)", "PtType (String) = H"}}},
       0, {"Finished."}},
      // Words that are no option are ignored, named in a warning: the outputs are those of mesh_mif.
      {"mesh_mif_unknown_options", "-b -mxa -mif small.2dm --shp", {"small.2dm.mif", "small.2dm.mid"}, {}, 0,
       {"\nWARNING - Option -mxa is not known and is ignored.\n", "\nWARNING - Option --shp is not known and is ignored.\n",
        "Finished."}},
      {"mesh_shp", "-b -shp small.2dm", join({shpSet("small.2dm_P"), shpSet("small.2dm_R")}),
       {{"small.2dm_R.shp", {"Geometry: Polygon", "Feature Count: 8", "Grid_Ref (String) = 3,2", "MatID (Integer) = 2"}},
        {"small.2dm_P.shp", {"Geometry: Point", "Feature Count: 12", "SMS_ID (Integer) = 12", "PtType (String) = H"}}}},
      // -prec sets the node elevations only (F9.3 here); the cells stay F10.3.
      {"mesh_prec_mif", "-b -mif -prec5.3 small.2dm", {"small.2dm.mif", "small.2dm.mid"},
       {{"small.2dm.mif", {"Feature Count: 20", "Elevation (Real) = 3.375", "Elevation (Real) = 4"}}}},
      {"mesh_asc", "-b -asc small.2dm", {"small.2dm_g005.asc", "small.2dm_g005.prj"},
       {{"small.2dm_g005.asc", {"Size is 6, 4", "STATISTICS_MINIMUM=1.5625", "STATISTICS_MAXIMUM=3.6875"}}}},
      // ---- names and tolerances ----
      {"out_name_shp", "-b -shp -out result -t0.5 small_d.dat", shpSet("result_P"),
       {{"result_P.shp", {"Feature Count: 9"}}}},
      {"time_tolerance_dttol", "-b -mif -dttol0.3 -t0.7 small_d.dat", {"small_d_t0.5000.mif", "small_d_t0.5000.mid"},
       {}, 0, {"Time search tolerance = 0.3", "...Found time      0.500 in dat file."}},
      {"time_tolerance_times_type", "-b -mif -t0.505 small_times.dat", {"small_times_t0.50.mif", "small_times_t0.50.mid"},
       {{"small_times_t0.50.mif", {"Feature Count: 11", "X: Real", "X (Real) = 0.063"}}},
       0, {"Time search tolerance = 0.01", "...Found time      0.500 in dat file."}},
      {"mesh_grid_ignored", "-b -mif -grid5 small.2dm", {"small.2dm.mif", "small.2dm.mid"}, {}, 0,
       {"WARNING - Grid option not supported when converting .2dm to .mif or .shp",
        "Use -asc output to convert elevations to a regular raster grid.", "Finished."}},
      // ---- refused requests ----
      {"counts_differ", "-b -mif -t2 -2dm small.2dm hires_h.dat", {}, {}, 1,
       {"ERROR - Number of nodes in .dat file is different to .2dm file.",
        "Number of nodes in .dat file =         16", "Number of nodes in .2dm file =         12"}},
      {"arrows_need_vectors", "-b -mif -vector -t0.5 small_d.dat", {}, {}, 1,
       {"ERROR - .dat file needs to be a Vector data set to output arrows"}},
  };
}

// Registers every case under the prefix Kestrum, and CaseName makes each test's name the case's
// name, so names may hold only letters, digits and underscores, as GoogleTest requires. cases()
// runs once while the suite is registered, before any test starts. Console pieces spanning several
// lines, such as the doubled error of cell_counts_differ or the warnings of
// mesh_mif_unknown_options, must match the exact line breaks and spaces in between; a Windows
// build's console has its "\r\n" turned into "\n" first.
INSTANTIATE_TEST_SUITE_P(Kestrum, EndToEnd, ::testing::ValuesIn(cases()), CaseName());

}  // namespace
