// Path routines on text: extensions, names, suffixes, folders, joining and normalising.
#include "foundation/paths.h"

#include <gtest/gtest.h>

#include <string_view>

#include "platform/os.h"

TEST(Paths, ExtensionsAndNames) {
  struct Case { const char* p; const char* ext; const char* extKc; const char* name; const char* nameExt; };
  const Case cases[] = {
      {"x.DAT", ".dat", ".DAT", "x", "x.DAT"},
      {"D:\\run.old\\model", "", "", "model", "model"},
      {"name.", ".", ".", "name", "name."},
      {"D:\\a\\x.dat", ".dat", ".dat", "x", "x.dat"},
      {".dat", ".dat", ".dat", "", ".dat"},
      {"D:\\a\\.dat", ".dat", ".dat", ".dat", ".dat"},
      {"D:\\a\\", "", "", "", ""},
      {"x", "", "", "x", "x"},
      {"a/b.c/d.Shp", ".shp", ".Shp", "d", "d.Shp"},
      {"a.b.c", ".c", ".c", "a.b", "a.b.c"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FILEEXT(c.p), c.ext) << c.p;
    EXPECT_EQ(FILEEXTKC(c.p), c.extKc) << c.p;
    EXPECT_EQ(FILENAME(c.p), c.name) << c.p;
    EXPECT_EQ(FILENAMEEXT(c.p), c.nameExt) << c.p;
  }
}

TEST(Paths, SuffixesAndPathsWithoutExtension) {
  struct Case { const char* p; const char* suffix; const char* nameNo_; const char* path; const char* pathNo_; };
  const Case cases[] = {
      {"x_h.dat", "_h", "x", "x_h", "x"},
      {"D:\\runs\\X_H.dat", "_h", "X", "D:\\runs\\X_H", "D:\\runs\\X"},
      {"run_times.dat", "_times", "run", "run_times", "run"},
      {"x_h_v.dat", "_v", "x_h", "x_h_v", "x_h"},
      {"D:\\a_b\\x.dat", "", "x", "D:\\a_b\\x", "D:\\a_b\\x"},
      {"x.dat", "", "x", "x", "x"},
      {"_h.dat", "_h", "", "_h", "_h"},
      {"D:\\run_1\\x.dat", "", "x", "D:\\run_1\\x", "D:\\run_1\\x"},
      {"D:\\r\\x_h.dat", "_h", "x", "D:\\r\\x_h", "D:\\r\\x"},
      {".dat", "", "", ".dat", ".dat"},
      {"D:\\a\\.dat", "", ".dat", "D:\\a\\", "D:\\a\\"},
      {"D:\\a.b\\x", "", "x", "D:\\a.b\\x", "D:\\a.b\\x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FILE___EXT(c.p), c.suffix) << c.p;
    EXPECT_EQ(FILENAMENO_(c.p), c.nameNo_) << c.p;
    EXPECT_EQ(FILENAMEPATH(c.p), c.path) << c.p;
    EXPECT_EQ(FILENAMEPATHNO_(c.p), c.pathNo_) << c.p;
  }
}

// An -out name: only the extension of the output itself leaves it, in any case.
TEST(Paths, OutputNamesDropOnlyTheirOwnExtension) {
  struct Case { const char* name; const char* ext; const char* stem; const char* file; };
  const Case cases[] = {
      {"run.v1", ".mif", "run.v1", "run.v1.mif"},
      {"run.v1.mif", ".mif", "run.v1", "run.v1.mif"},
      {"x.MIF", ".mif", "x", "x.MIF"},
      {"x.mif", ".shp", "x.mif", "x.mif.shp"},
      {"x.mifx", ".mif", "x.mifx", "x.mifx.mif"},
      {"out\\run.v2", ".asc", "out\\run.v2", "out\\run.v2.asc"},
      {"D:\\a.b\\run", ".shp", "D:\\a.b\\run", "D:\\a.b\\run.shp"},
      {"run.", ".mif", "run.", "run..mif"},
      {"run", ".txt", "run", "run.txt"},
      {"x.mif2", ".mif", "x.mif2", "x.mif2.mif"},
      {"g.ascii", ".asc", "g.ascii", "g.ascii.asc"},
      // A leaf that begins with its only dot is all name, with a folder before it or not.
      {".mif", ".mif", ".mif", ".mif.mif"},
      {"sub/.mif", ".mif", "sub/.mif", "sub/.mif.mif"},
      {"sub\\.MIF", ".mif", "sub\\.MIF", "sub\\.MIF.mif"},
      {"sub/.mif.mif", ".mif", "sub/.mif", "sub/.mif.mif"},
      {"sub/..mif", ".mif", "sub/.", "sub/..mif"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outputNameStem(c.name, c.ext), c.stem) << c.name << " " << c.ext;
    EXPECT_EQ(outputNameWithExtension(c.name, c.ext), c.file) << c.name << " " << c.ext;
  }
}

TEST(Paths, FolderPart) {
  EXPECT_EQ(FILEFOLDERPATH("D:\\a\\b.dat"), "D:\\a\\");
  EXPECT_EQ(FILEFOLDERPATH("b.dat"), "");
  EXPECT_EQ(FILEFOLDERPATH("run/x/b.dat"), "run/x/");
}

TEST(Paths, AddFolder) {
  struct Case { const char* folder; const char* file; const char* want; };
  const Case cases[] = {
      {"D:\\a", "b.txt", "D:\\a\\b.txt"},      {"D:\\a\\", "..\\b.txt", "D:\\b.txt"},
      {"D:\\a", "\\x", "D:\\a\\x"},            {"D:\\a", "E:\\x", "E:\\x"},
      {"dir", "\\\\srv\\x", "\\\\srv\\x"},      {"a/b/", "x", "a/b/x"},
      {"  ", "  ", "."},                        {"  D:\\a  ", " ", "D:\\a"},
      {"", " b.txt", "b.txt"},                  {"D:\\a", "/x", "D:\\a\\/x"},
  };
  for (const Case& c : cases) EXPECT_EQ(ADDFOLDER(c.folder, c.file), c.want) << c.folder << "|" << c.file;
}

TEST(Paths, RemoveDotDot) {
  struct Case { const char* p; const char* want; };
  const Case cases[] = {
      {"D:\\a\\.\\b", "D:\\a\\b"},  {"a\\..\\..\\b", "..\\b"},     {"..\\..\\x", "..\\..\\x"},
      {"D:\\..\\x", "x"},            {"D:\\\\x", "D:\\x"},           {"\\\\srv\\\\x", "\\\\srv\\\\x"},
      {"  a\\b\\..\\c", "a\\c"},     {"a/b/../c", "a/b/../c"},      {"a\\b\\c\\..\\..\\d", "a\\d"},
  };
  for (const Case& c : cases) EXPECT_EQ(REMOVEDOTDOT(c.p), c.want) << c.p;
}

TEST(Paths, CleanPathRewritesItsArgument) {
  struct Case { const char* p; const char* want; };
  const Case cases[] = {{"  D://a\\\\b  ", "D:/a\\b"},
                        {"a///b", "a/b"},
                        {"\\\\srv\\x", "\\\\srv\\x"},
                        {"//srv//x", "//srv//x"},  // a leading pair stops the reduction
                        {"/tmp//x", "/tmp/x"}};
  for (const Case& c : cases) {
    std::string p = c.p;
    EXPECT_EQ(CLEANPATH(p), c.want) << c.p;
    EXPECT_EQ(p, c.want) << c.p;
  }
}

TEST(Paths, DriveToFolder) {
  struct Case { const char* p; const char* want; };
  const Case cases[] = {{"rel\\x", "rel\\x"},
                        {"//srv/x", "URL\\srv/x"},
                        {"d:\\data\\x.dat", "D Drive\\data\\x.dat"},
                        {"  \\\\srv\\share\\x", "URL\\srv\\share\\x"}};
  for (const Case& c : cases) {
    std::string p = c.p;
    DRIVETOFOLDER(p);
    EXPECT_EQ(p, c.want) << c.p;
  }
}

TEST(Paths, SafeNamePart) {
  struct Case { const char* text; const char* want; };
  const Case cases[] = {
      {"Big River", "Big River"},    {"../../etc/passwd", ".__.__etc_passwd"}, {"C:\\temp\\x", "C__temp_x"},
      {"  ", "_"},                   {"..", "._"},                             {"a\tb\x7f", "a_b_"},
      {"Max_h.001", "Max_h.001"},    {"...", "._."},
      // Every character that a Windows file name may not hold; ordinary text, non-ASCII too, as it is.
      {"Weg, \"quoted\"", "Weg, _quoted_"},   {"a<b>c|d?e*f", "a_b_c_d_e_f"},
      {"\x01start\x1f" "end\r\n", "_start_end__"}, {"Ufer (links) #2 & 50%", "Ufer (links) #2 & 50%"},
      {"Stra\xc3\x9f" "e N\xc2\xb0 1", "Stra\xc3\x9f" "e N\xc2\xb0 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(safeNamePart(c.text, kOsTextUndeclared), c.want) << c.text;
}

// Names in a double-byte code page (a Windows system of code page 932, 936, 949 or 950): a letter's second
// byte 0x5C or 0x7C is no "\" or "|"; a "\" of its own, and a byte that can end no letter, is still replaced.
TEST(Paths, SafeNamePartByLettersOfTheCodePage) {
  struct Case { unsigned codePage; std::string_view text; std::string_view want; };
  const Case cases[] = {
      {932, "\x95\x5c", "\x95\x5c"},                                  // 表
      {932, "\x83\x5c\\x", "\x83\x5c_x"},                             // ソ, then a "\" of its own
      {932, "\x95\x5c/\x83\x7c|", "\x95\x5c_\x83\x7c_"},            // 表/ポ|
      {932, "a\x95\x5c\x95\x5c..b", "a\x95\x5c\x95\x5c._b"},         // 表表..b
      {932, "\xb1\\", "\xb1_"},                                        // a half-width ｱ is one byte
      {932, "\x95/x", "\x95_x"},                                        // a lead byte before "/" stands alone
      {932, "\x95\x7f\\", "\x95__"},
      {932, "x\x95", "x\x95"},                                          // a lead byte at the end
      {936, "\x81\x5c\\", "\x81\x5c_"},                               // 乗 in GBK, then "\"
      {950, "\xa5\x5c:\xb3\x5c", "\xa5\x5c_\xb3\x5c"},               // 功:許 in Big5
      {949, "\xb0\xa1\x81\x5c", "\xb0\xa1\x81_"},                     // 가, and 0x5C ends no letter in 949
      // The same bytes where the names are of a single-byte code page or UTF-8: every "\" is replaced.
      {1252, "\x95\x5c", "\x95_"},
      {kOsTextUtf8, "\x95\x5c\xe8\xa1\xa8", "\x95_\xe8\xa1\xa8"},
      {kOsTextUndeclared, "\x83\x5c", "\x83_"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(safeNamePart(c.text, c.codePage), c.want) << c.codePage << ": " << ::testing::PrintToString(std::string(c.text));
}

// A text cut to at most n bytes in whole letters of the run's names: UTF-8 sequences (names that are
// UTF-8, or bytes on Linux: a byte that starts no sequence is a letter of its own), letters of two bytes of
// a double-byte code page, single bytes of any other.
TEST(Paths, CutToLetters) {
  struct Case { unsigned codePage; std::string_view text; std::size_t n; std::string_view want; };
  const Case cases[] = {
      {kOsTextUtf8, "ab\xC3\x96", 3, "ab"},                     // Ö split: left out
      {kOsTextUtf8, "ab\xC3\x96", 4, "ab\xC3\x96"},
      {kOsTextUndeclared, "a\xE2\x80\x93x", 3, "a"},            // an en dash of three bytes
      {kOsTextUndeclared, "a\xE2\x80\x93x", 4, "a\xE2\x80\x93"},
      {kOsTextUndeclared, "ab\xD6\xD6", 3, "ab\xD6"},            // no UTF-8: bytes one by one
      {kOsTextUndeclared, "\xF0\x9F\x98\x80", 3, ""},           // a letter of four bytes
      {kOsTextUndeclared, "abc", 10, "abc"},
      {1252, "ab\xC3\x96", 3, "ab\xC3"},                        // code page 1252: every byte a letter
      {932, "a\x95\x5c", 2, "a"},                                  // 表 of two bytes in 932
      {932, "a\x95\x5c", 3, "a\x95\x5c"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cutToLetters(c.text, c.n, c.codePage), c.want)
        << c.codePage << " " << c.n << ": " << ::testing::PrintToString(std::string(c.text));
}

namespace {

std::string pathRoutine(std::string_view routine, std::string_view path, std::string_view file, unsigned cp) {
  std::string p(path);
  if (routine == "FILENAME") return FILENAME(path, cp);
  if (routine == "FILENAMEEXT") return FILENAMEEXT(path, cp);
  if (routine == "FILEEXT") return FILEEXT(path, cp);
  if (routine == "FILENAMENO_") return FILENAMENO_(path, cp);
  if (routine == "FILE___EXT") return FILE___EXT(path, cp);
  if (routine == "FILENAMEPATHNO_") return FILENAMEPATHNO_(path, cp);
  if (routine == "FILEFOLDERPATH") return FILEFOLDERPATH(path, cp);
  if (routine == "ADDFOLDER") return ADDFOLDER(path, file, cp);
  if (routine == "REMOVEDOTDOT") return REMOVEDOTDOT(path, cp);
  if (routine == "CLEANPATH") return CLEANPATH(p, cp);
  ADD_FAILURE() << "no routine " << routine;
  return {};
}

}  // namespace

// Paths in a double-byte code page: a letter whose second byte is "\" (表 and ソ in 932) or "_" (＼ in
// 932) holds no separator and no suffix mark; a "\" or "/" of its own still is one. With no code page
// (Linux: bytes) every such byte counts, as it always has.
TEST(Paths, SeparatorsAreLettersOfTheCodePage) {
#define HYO "\x95\x5c"  // 表 in 932
#define SO "\x83\x5c"   // ソ in 932
  struct Case {
    const char* routine;
    unsigned codePage;
    std::string_view path, file, want;
  };
  const Case cases[] = {
      {"CLEANPATH", 932, HYO "\\r", "", HYO "\\r"},
      {"REMOVEDOTDOT", 932, HYO "\\r", "", HYO "\\r"},
      {"REMOVEDOTDOT", 932, SO "\\..\\x.dat", "", "x.dat"},
      {"REMOVEDOTDOT", 932, "a\\" SO "\\..\\" SO "\\\\x.dat", "", "a\\" SO "\\x.dat"},
      {"CLEANPATH", 932, SO "\\..\\x.dat", "", SO "\\..\\x.dat"},
      {"ADDFOLDER", 932, "d\\" HYO, "x.shp", "d\\" HYO "\\x.shp"},
      {"ADDFOLDER", 932, HYO, "..\\x.shp", "x.shp"},
      {"ADDFOLDER", 932, "d", HYO "\\x", "d\\" HYO "\\x"},
      {"FILENAME", 932, "a\\" HYO, "", HYO},
      {"FILENAME", 932, HYO "\\b", "", "b"},
      {"FILENAMEEXT", 932, "a\\" HYO ".dat", "", HYO ".dat"},
      {"FILEFOLDERPATH", 932, "a\\" HYO, "", "a\\"},
      {"FILEFOLDERPATH", 932, HYO "\\b", "", HYO "\\"},
      {"FILENAMENO_", 932, "r\\x\x81\x5f" "a.dat", "", "x\x81\x5f" "a"},
      {"FILE___EXT", 932, "x\x81\x5f" "a.dat", "", ""},
      {"FILENAMEPATHNO_", 932, HYO "\\x_h.dat", "", HYO "\\x"},
      {"FILENAME", 950, "a\\\xa5\x5c", "", "\xa5\x5c"},  // 功 in Big5
      {"FILENAME", 936, "a/\x81\x5c", "", "\x81\x5c"},
      // Ordinary paths in the same code page keep their results.
      {"FILENAMENO_", 932, "D:\\a_b\\x_h.dat", "", "x"},
      {"FILEEXT", 932, "D:\\a\\x.DAT", "", ".dat"},
      {"ADDFOLDER", 932, "D:\\a\\", "..\\b.txt", "D:\\b.txt"},
      {"REMOVEDOTDOT", 932, "a\\b\\c\\..\\..\\.\\d", "", "a\\d"},
      {"CLEANPATH", 932, "  D://a\\\\b  ", "", "D:/a\\b"},
      {"FILEFOLDERPATH", 932, "run/x/b.dat", "", "run/x/"},
      // A lead byte before a byte that ends no letter stands alone: the separator after it counts.
      {"FILENAME", 932, "\x95/x", "", "x"},
      // Bytes alone, as on Linux: every "\" counts.
      {"FILENAME", kOsTextUndeclared, "a\\" HYO, "", ""},
      {"CLEANPATH", kOsTextUndeclared, HYO "\\r", "", "\x95\\r"},
      {"FILENAME", kOsTextUtf8, "a\\" HYO, "", ""},
  };
#undef HYO
#undef SO
  for (const Case& c : cases)
    EXPECT_EQ(pathRoutine(c.routine, c.path, c.file, c.codePage), c.want)
        << c.routine << " " << c.codePage << ": " << ::testing::PrintToString(std::string(c.path));
}
