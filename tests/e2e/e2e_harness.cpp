/*
 * Runs the program under test through the shell, captures what it prints and the files it leaves
 * in a scratch folder, and checks them against expected bytes and against what the GDAL
 * command-line tools read back. enterScratchFolder copies models into a per-process temp folder
 * and makes it the current folder, and leaveScratchFolder must follow to restore the old one;
 * ScratchFolder and EndToEnd pair the two in SetUp and TearDown. Every relative name used here,
 * run's capture file and the outputs among them, resolves against that current folder.
 */
#include "e2e/e2e_harness.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace e2e {

namespace {

// True only when the variable is exactly "1"; "yes" or "true" leave the test comparing.
bool recording() {
  const char* r = std::getenv("KESTRUM_E2E_RECORD");
  return r && std::string(r) == "1";
}

}  // namespace

// Lets GoogleTest show a failing parameter as its case name instead of a dump of the struct's
// bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

fs::path modelsDir() { return fs::path(KESTRUM_TEST_DATA) / "e2e" / "models"; }
fs::path expectedDir() { return fs::path(KESTRUM_TEST_DATA) / "e2e" / "expected"; }

// An unset or empty KESTRUM_E2E_BINARY falls back to KESTRUM_BINARY; the value is pasted into
// shell commands as it stands, so it may hold a launcher and its arguments.
std::string binary() {
  const char* over = std::getenv("KESTRUM_E2E_BINARY");
  return over && *over ? over : KESTRUM_BINARY;
}

// A file that cannot be opened yields an empty string rather than an error, which the output
// compare relies on to spot a missing expected file.
std::string readFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Drops each '\r' directly followed by '\n'; a lone '\r' stays, so "a\r\nb\r" becomes "a\nb\r".
std::string plainLineEnds(const std::string& console) {
  std::string s;
  for (std::size_t i = 0; i < console.size(); ++i)
    if (!(console[i] == '\r' && i + 1 < console.size() && console[i + 1] == '\n')) s += console[i];
  return s;
}

// Bytes 1 to 3 of a dBase header hold the last-update date; the size check stops a short string
// from being written past its end.
void zeroDbfDate(std::string& bytes) {
  for (std::size_t i = 1; i <= 3 && i < bytes.size(); ++i) bytes[i] = 0;
}

// Only a lower-case ".dbf" extension is masked; any other file comes back exactly as read.
std::string comparableBytes(const fs::path& p) {
  std::string bytes = readFile(p);
  if (p.extension() == ".dbf") zeroDbfDate(bytes);
  return bytes;
}

// Both streams go to .cmd_out in the current folder, read back and removed once the shell returns.
// The result is the shell's exit status, or -1 when it ended by a signal.
int run(const std::string& command, std::string* output) {
  const std::string captured = command + " > .cmd_out 2>&1";
  const int raw = std::system(captured.c_str());
  if (output) *output = readFile(".cmd_out");
  std::remove(".cmd_out");
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The child reads /dev/null, writes standard output to console when it is 0 or more, and discards
// standard error. "exec" makes the shell replace itself, so the returned pid is the program's. A
// failed exec ends the child with 127; a failed fork returns -1.
int startCommand(const std::string& command, int console) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int none = ::open("/dev/null", O_RDWR);
    ::dup2(none, 0);
    ::dup2(console >= 0 ? console : none, 1);
    ::dup2(none, 2);
    // Ignored dispositions survive exec, so these four are reset for the program to be stoppable
    // by them.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(sig, SIG_DFL);
    ::execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return child;
}

int runWithFileSizeLimit(const std::string& command, unsigned long long bytes, std::string& output,
                         bool ignoreSignal) {
  // Standard output and error share the pipe's write end. Soft and hard limits are both set, so
  // the program cannot raise them, after the redirections and before exec.
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipeEnds[1], 1);
    ::dup2(pipeEnds[1], 2);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    const int none = ::open("/dev/null", O_RDONLY);
    ::dup2(none, 0);
    const struct rlimit limit = {static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, ignoreSignal ? SIG_IGN : SIG_DFL);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipeEnds[1]);
  // The parent closes its write end first, or read would never see end-of-file; draining before
  // waitpid keeps a child that prints more than the pipe holds from blocking.
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child killed by SIGXFSZ or any other signal yields -1; a write refused with EFBIG shows only
  // in the program's own status and text.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs ogrinfo quietly on the quoted layer and keeps, in feature order, the text after the key:
// "Depth (Real)" picks "  Depth (Real) = 0.01000" and keeps "0.01000". A failed ogrinfo records a
// failure, but whatever it printed is still parsed.
std::vector<std::string> gdalValues(const std::string& layer, const std::string& fieldAndType) {
  std::string text;
  EXPECT_EQ(run("ogrinfo -ro -al -q '" + layer + "'", &text), 0) << text;
  std::vector<std::string> out;
  std::istringstream in(text);
  const std::string key = "  " + fieldAndType + " = ";
  for (std::string l; std::getline(in, l);)
    if (l.rfind(key, 0) == 0) out.push_back(l.substr(key.size()));
  return out;
}

std::vector<std::string> gdalTexts(const std::string& layer, const std::string& field) {
  return gdalValues(layer, field + " (String)");
}

// Lines are kept whole, leading spaces included; a plain "  POLYGON" line matches none of the
// three prefixes.
std::vector<std::string> gdalGeometries(const std::string& layer) {
  std::string text;
  EXPECT_EQ(run("ogrinfo -ro -al -q '" + layer + "'", &text), 0) << text;
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (l.rfind("  LINESTRING", 0) == 0 || l.rfind("  POINT", 0) == 0 || l.rfind("  MULTI", 0) == 0) out.push_back(l);
  return out;
}

// Only the first feature's block is read. A line counts when it starts with two spaces and has "
// (" and later ") = ", which leaves out geometry lines such as "  POINT (1005 2005)".
std::vector<std::string> gdalFields(const std::string& layer) {
  std::string text;
  EXPECT_EQ(run("ogrinfo -ro -al -q '" + layer + "'", &text), 0) << text;
  std::vector<std::string> out;
  std::istringstream in(text);
  bool inFeature = false;
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("OGRFeature(", 0) == 0) {
      if (inFeature) break;  // the first feature names them all
      inFeature = true;
      continue;
    }
    // For "  Label (String) = x", " (" is at 7 and ')' at 15, so substr(2, 14) gives "Label
    // (String)".
    const std::size_t type = l.find(" (");
    if (inFeature && l.rfind("  ", 0) == 0 && type != std::string::npos && l.find(") = ", type) != std::string::npos)
      out.push_back(l.substr(2, l.find(')', type) - 1));
  }
  return out;
}

// Any path other than a .mif is taken as a shapefile set whose .dbf and .cpg share its stem. Byte
// 29 of the .dbf is printed as a number, or -1 when the file is missing or shorter than 30 bytes;
// the .cpg is quoted byte for byte.
std::string declaredEncoding(const std::string& layer) {
  const fs::path p(layer);
  if (p.extension() == ".mif") {
    std::istringstream in(readFile(p));
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("Charset", 0) == 0) return line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
    return "no Charset line";
  }
  const std::string dbf = readFile(fs::path(p).replace_extension(".dbf"));
  const fs::path cpg = fs::path(p).replace_extension(".cpg");
  return "language driver " + std::to_string(dbf.size() > 29 ? static_cast<unsigned char>(dbf[29]) : -1) + ", " +
         (fs::exists(cpg) ? "code page \"" + readFile(cpg) + "\"" : "no code page");
}

// Succeeds when the shell can find the tool; its printout is discarded.
bool haveTool(const char* tool) { return run(std::string("command -v ") + tool) == 0; }

bool windowsProgram() {
  const char* w = std::getenv("KESTRUM_E2E_WINDOWS");
  return w && std::string(w) == "1";
}

namespace {

// Outputs written as bytes: the same on every build.
bool binaryOutput(const std::string& file) {
  // The extension is lower-cased before the lookup, so "A.SHP" counts as binary.
  static const std::set<std::string> kBinary = {".shp", ".shx", ".dbf", ".dat", ".xmdf", ".flt", ".h5"};
  std::string ext = fs::path(file).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return kBinary.count(ext) > 0;
}

}  // namespace

// Gone and changed names come first in before's name order, then new names in after's; equal
// snapshots give an empty string.
std::string snapshotDifferences(const std::map<std::string, std::string>& before,
                                const std::map<std::string, std::string>& after) {
  std::string out;
  for (const auto& [name, bytes] : before) {
    const auto it = after.find(name);
    if (it == after.end()) out += "  gone: " + name + "\n";
    else if (it->second != bytes) out += "  changed: " + name + "\n";
  }
  for (const auto& [name, bytes] : after)
    if (!before.count(name)) out += "  new: " + name + "\n";
  return out;
}

std::vector<std::string> shpSet(const std::string& stem) {
  return {stem + ".shp", stem + ".shx", stem + ".dbf", stem + ".prj"};
}
// Concatenates in order, keeping duplicates.
std::vector<std::string> join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Only names absent before the run count, so a file rewritten under an existing name is not
// reported; bare names work because work_ is the current folder.
std::vector<std::string> ScratchFolder::newFiles(const std::string& args, int status, std::string& console) {
  std::set<fs::path> before;
  for (const auto& e : fs::directory_iterator(work_)) before.insert(e.path().filename());
  EXPECT_EQ(runHere(args, &console), status) << args << "\n" << console;
  console = plainLineEnds(console);
  std::vector<std::string> made;
  for (const auto& e : fs::directory_iterator(work_))
    if (!before.count(e.path().filename())) made.push_back(e.path().filename().string());
  std::sort(made.begin(), made.end());
  return made;
}

// Each new file is removed after reading, so a later madeBy in the same folder sees the same files
// as new again.
std::map<std::string, std::string> ScratchFolder::madeBy(const std::string& args, std::string& console) {
  std::map<std::string, std::string> files;
  for (const std::string& f : newFiles(args, 0, console)) {
    files[f] = comparableBytes(f);
    fs::remove(f);
  }
  return files;
}

// The process id keeps concurrent test processes apart; remove_all first clears anything left
// under that name. A named model that is missing makes copy_file throw.
fs::path enterScratchFolder(const std::string& name, const std::vector<std::string>& models, fs::path& previous) {
  const fs::path work = fs::temp_directory_path() / ("kestrum_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  if (models.empty()) {
    for (const auto& e : fs::directory_iterator(modelsDir())) fs::copy_file(e.path(), work / e.path().filename());
  } else {
    for (const std::string& f : models) fs::copy_file(modelsDir() / f, work / f);
  }
  // The command runner keeps its capture in the current folder: the test's own.
  previous = fs::current_path();
  fs::current_path(work);
  return work;
}

void leaveScratchFolder(const fs::path& work, const fs::path& previous, bool keep) {
  // The old folder is restored before the removal, so the process never sits in a deleted folder.
  fs::current_path(previous);
  if (!keep) fs::remove_all(work);
}

void EndToEnd::SetUp() {
  work_ = enterScratchFolder("e2e_" + GetParam().name, {}, old_);
  // The names right after copying; every other name found after the run counts as an output.
  for (const auto& e : fs::directory_iterator(work_)) models_.insert(e.path().filename().string());
}

void EndToEnd::TearDown() { leaveScratchFolder(work_, old_, HasFailure()); }

TEST_P(EndToEnd, OutputsMatchAndGdalReadsThem) {
  const Case& c = GetParam();
  std::string console;
  const int status = run(binary() + " " + c.args + " </dev/null", &console);
  if (windowsProgram()) console = plainLineEnds(console);
  EXPECT_EQ(status, c.status) << console;
  // Each piece is a substring search over the whole printout.
  for (const std::string& piece : c.console) EXPECT_NE(console.find(piece), std::string::npos) << piece << "\n" << console;

  std::set<std::string> made;
  for (const auto& e : fs::directory_iterator(work_)) {
    const std::string f = e.path().filename().string();
    if (!models_.count(f)) made.insert(f);
  }
  // Compared as sets: a missing or extra file fails here, and a name listed twice collapses to
  // one.
  EXPECT_EQ(made, std::set<std::string>(c.outputs.begin(), c.outputs.end()));

  const fs::path caseDir = expectedDir() / c.name;
  // Recording copies before comparing, so each compare below then matches its own copy; copy_file
  // throws if a listed output was not made.
  if (recording()) {
    fs::create_directories(caseDir);
    for (const std::string& f : c.outputs) fs::copy_file(f, caseDir / f, fs::copy_options::overwrite_existing);
  }
  for (const std::string& f : c.outputs) {
    std::string got = readFile(f);
    std::string want = readFile(caseDir / f);
    // Text outputs of a Windows build pass through linuxLineEnds before the compare; binary ones
    // stay as written.
    if (windowsProgram() && !binaryOutput(f)) got = linuxLineEnds(got);
    // A missing expected file reads as empty; this fatal assertion ends the test when the output
    // is not empty, leaving later files unchecked.
    ASSERT_FALSE(want.empty() && !got.empty()) << "no expected file " << (caseDir / f);
    if (fs::path(f).extension() == ".dbf") {
      zeroDbfDate(got);
      zeroDbfDate(want);
    }
    // EXPECT_TRUE names the two files without printing their bytes.
    EXPECT_TRUE(got == want) << f << " differs from " << (caseDir / f);
  }

  // Every GIS output is read back, also those without pieces of their own to look for: a layer must
  // give a feature count, a grid its size.
  std::vector<GdalCheck> checks = c.gdal;
  for (const std::string& f : c.outputs) {
    const std::string ext = fs::path(f).extension().string();
    if (ext != ".mif" && ext != ".shp" && ext != ".asc") continue;
    bool listed = false;
    for (const GdalCheck& g : c.gdal) listed = listed || g.file == f;
    // An unlisted "a.asc" gets {"a.asc", {"Size is "}}; an unlisted .mif or .shp gets "Feature
    // Count: ".
    if (!listed) checks.push_back({f, {ext == ".asc" ? "Size is " : "Feature Count: "}});
  }
  // No checks means no GDAL run and no skip when the tools are absent.
  if (checks.empty()) return;
  // Failures recorded above still fail the test after this skip.
  if (!haveTool("ogrinfo") || !haveTool("gdalinfo")) GTEST_SKIP() << "GDAL tools not installed";
  for (const GdalCheck& g : checks) {
    const bool raster = fs::path(g.file).extension() == ".asc";
    std::string text;
    // -stats makes gdalinfo compute the STATISTICS_MINIMUM and STATISTICS_MAXIMUM values that
    // cases look for.
    const int rc = run((raster ? "gdalinfo -stats " : "ogrinfo -ro -al ") + g.file, &text);
    EXPECT_EQ(rc, 0) << text;
    for (const std::string& piece : g.expect) EXPECT_NE(text.find(piece), std::string::npos) << g.file << ": " << piece << "\n" << text;
  }
}

}  // namespace e2e
