// The end of a run: the closing pause and -b, the units the driver still holds, and whole runs of the
// built program (exit status, last line, a closed console, a world file read back by GDAL).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "driver/run_end.h"
#include "driver/run_state.h"
#include "driver_support.h"

namespace {

TEST(RunEnd, BatchTakesAwayOnlyTheClosingPause) {
  for (bool batch : {false, true}) {
    SCOPED_TRACE(batch);
    TempFolder dir("end");
    dir.write("Header.mif", "CoordSys Earth Projection 1, 104\n");
    INITUNITS(1000);
    RunState run;
    run.options.batch = batch;
    Captured opened = capture([&] {
      OPENFREE(run.mifHeaderUnit, "I ", dir.file("Header.mif"));
      OPENFREE(run.textUnit, "O ", dir.file("x.txt"));
    });
    ASSERT_FALSE(opened.ended) << opened.out;

    Captured mesh = capture([&] { endRun(run, true); });
    EXPECT_TRUE(mesh.ended);
    EXPECT_EQ(mesh.status, kExitNormal);
    EXPECT_EQ(mesh.out, std::string("...Closed File Unit:1001\n...Closed File Unit:1002\n Finished.\n") +
                            (batch ? "" : "\nPress Enter to Close\n"));
    EXPECT_EQ(run.mifHeaderUnit, 0);
    EXPECT_EQ(run.textUnit, 0);

    // The .dat and .xmdf branches print their own last line; the end adds only the pause.
    INITUNITS(1000);
    Captured dat = capture([&] { endRun(run, false); });
    EXPECT_EQ(dat.status, kExitNormal);
    EXPECT_EQ(dat.out, batch ? "" : "\nPress Enter to Close\n");
  }
}

struct ProcessRun {
  int status = -1;
  std::string out;
};

// Runs the built program in folder with the arguments, the console input closed; a hang would end
// through the guard's status 124.
ProcessRun runProgram(const TempFolder& folder, const std::string& arguments) {
  const std::string outFile = folder.file("console.out");
  const std::string command = "cd '" + folder.path() + "' && timeout 120 '" + std::string(KESTRUM_BINARY) + "' " +
                              arguments + " </dev/null >'" + outFile + "' 2>&1";
  int raw = std::system(command.c_str());
  ProcessRun r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = readTextFile(outFile);
  return r;
}

std::string lastLine(const std::string& text) {
  std::string t = text;
  while (!t.empty() && t.back() == '\n') t.pop_back();
  std::size_t p = t.rfind('\n');
  return p == std::string::npos ? t : t.substr(p + 1);
}

TEST(RunEndProcess, MissingMeshWithClosedInputEndsInError) {
  TempFolder dir("nomesh");
  ProcessRun r = runProgram(dir, "-b -asc x.2dm");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("x.2dm does not exist"), std::string::npos) << r.out;
  EXPECT_EQ(lastLine(r.out), "Press Enter to Close");
}

TEST(RunEndProcess, NormalEndWithAndWithoutBatch) {
  TempFolder dir("square");
  std::filesystem::copy_file(std::string(KESTRUM_TEST_DATA) + "/driver/run_end/square.2dm", dir.file("square.2dm"));
  ProcessRun batch = runProgram(dir, "-b -asc square.2dm");
  EXPECT_EQ(batch.status, 0) << batch.out;
  EXPECT_EQ(lastLine(batch.out), " Finished.");
  EXPECT_EQ(batch.out.find("Press Enter to Close"), std::string::npos);

  ProcessRun paused = runProgram(dir, "-asc square.2dm");
  EXPECT_EQ(paused.status, 0) << paused.out;
  EXPECT_NE(paused.out.find(" Finished.\n\nPress Enter to Close"), std::string::npos) << paused.out;
}

TEST(RunEndProcess, UsageAndRefusedOptionsSetTheStatus) {
  TempFolder dir("usage");
  ProcessRun none = runProgram(dir, "");
  EXPECT_EQ(none.status, 0);
  EXPECT_NE(none.out.find(" XMDF OPTIONS:\n"), std::string::npos);
  ProcessRun noFormat = runProgram(dir, "x_h.dat");
  EXPECT_EQ(noFormat.status, 1);
  ProcessRun slant = runProgram(dir, "-mif -slant95 x_h.dat");
  EXPECT_EQ(slant.status, 1);
}

TEST(RunEndProcess, WorldFileAndTablePlaceTheImageAlikeInGdal) {
  TempFolder dir("gdalwld");
  // A 20 x 10 grey image for the table to register, as a GeoTIFF: GDAL reads that format's georeference
  // from a MapInfo table beside it as well as from a world file.
  std::string pgm = "P5\n20 10\n255\n";
  for (int i = 0; i < 200; ++i) pgm += static_cast<char>(i);
  dir.write("image.pgm", pgm);
  const std::string convertLog = dir.file("translate.out");
  int raw = std::system(("gdal_translate -q -of GTiff '" + dir.file("image.pgm") + "' '" + dir.file("image.tif") +
                         "' >'" + convertLog + "' 2>&1").c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << readTextFile(convertLog);
  std::filesystem::copy_file(std::string(KESTRUM_TEST_DATA) + "/driver/world_file/small.tab", dir.file("image.tab"));

  // The georeference lines of gdalinfo for the image.
  const auto placement = [&dir] {
    const std::string infoFile = dir.file("gdalinfo.out");
    int status = std::system(("gdalinfo '" + dir.file("image.tif") + "' >'" + infoFile + "' 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readTextFile(infoFile);
    std::string lines;
    std::istringstream in(readTextFile(infoFile));
    for (std::string line; std::getline(in, line);)
      if (line.rfind("Origin = ", 0) == 0 || line.rfind("Pixel Size = ", 0) == 0) lines += line + "\n";
    return lines;
  };
  const std::string fromTable = placement();
  EXPECT_EQ(fromTable, "Origin = (100.000000000000000,200.000000000000000)\n"
                       "Pixel Size = (0.500000000000000,-1.000000000000000)\n");

  ProcessRun r = runProgram(dir, "-wld image.tab");
  ASSERT_EQ(r.status, 0) << r.out;
  std::filesystem::rename(dir.file("image.tab"), dir.file("image.tab.kept"));
  EXPECT_EQ(placement(), fromTable) << readTextFile(dir.file("image.wld"));
}

}  // namespace
