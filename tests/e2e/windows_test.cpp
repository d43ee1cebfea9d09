// End-to-end checks of what only the Windows build does, run when the program under test is one
// (KESTRUM_E2E_WINDOWS=1, under Wine): "/" as the option mark, an input named by a drive letter and "\"
// separators, and names typed in another case than the files have on disk.
#include <unistd.h>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

TEST(WindowsProgram, SlashOptionsAndADriveLetterPathInAnotherCase) {
  if (!windowsProgram()) GTEST_SKIP() << "for a Windows build of the program (KESTRUM_E2E_WINDOWS=1)";
  const fs::path work = fs::temp_directory_path() / ("kestrum_e2e_windows_" + std::to_string(::getpid()));
  const fs::path model = work / "Model";
  fs::remove_all(work);
  fs::create_directories(model);
  for (const auto& e : fs::directory_iterator(modelsDir())) fs::copy_file(e.path(), model / e.path().filename());

  // Wine shows the Linux root as drive Z:. The input is typed in capitals; the files are lower case.
  std::string input = "Z:" + (model / "SMALL_D.DAT").string();
  for (char& c : input)
    if (c == '/') c = '\\';
  std::string console;
  const fs::path old = fs::current_path();
  fs::current_path(work);
  const int status = run(binary() + " /b /shp /t0.5 '" + input + "' </dev/null", &console);
  fs::current_path(old);
  ASSERT_EQ(status, 0) << console;

  // The outputs are those of "-b -shp -t0.5 small_d.dat", beside the input and named after it as typed.
  const fs::path expected = expectedDir() / "points_depth_shp";
  for (const char* ext : {".shp", ".shx", ".dbf", ".prj"}) {
    const fs::path got = model / (std::string("SMALL_D_t0.5000_P") + ext);
    ASSERT_TRUE(fs::exists(got)) << got << "\n" << console;
    std::string g = readFile(got);
    std::string w = readFile(expected / (std::string("small_d_t0.5000_P") + ext));
    if (std::string(ext) == ".prj") g = linuxLineEnds(g);
    if (std::string(ext) == ".dbf")
      for (std::size_t i = 1; i <= 3 && i < g.size() && i < w.size(); ++i) g[i] = w[i] = 0;
    EXPECT_TRUE(g == w) << got << " differs from " << expected;
  }
  if (!HasFailure()) fs::remove_all(work);
}

}  // namespace
