// Path routines on text: extensions, names, suffixes, folders, joining and normalising.
#include "foundation/paths.h"

#include <gtest/gtest.h>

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
  for (const Case& c : cases) EXPECT_EQ(safeNamePart(c.text), c.want) << c.text;
}
