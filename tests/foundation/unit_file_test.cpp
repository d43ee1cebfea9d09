#include "foundation/unit_file.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::filesystem::path scratch(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / "kestrum_unit_file_test";
  std::filesystem::create_directories(dir);
  return dir / name;
}

std::vector<std::string> readAllLines(const std::filesystem::path& p) {
  UnitFile f;
  EXPECT_TRUE(f.open(p.string(), OpenHow::Read));
  std::vector<std::string> lines;
  std::string line;
  while (f.readLine(line)) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(UnitFileLines, LineEndsNulBytesAndAMissingLastEnd) {
  auto p = scratch("lines.txt");
  {
    std::ofstream o(p, std::ios::binary);
    o << "first\r\n";
    o.write("se\0cond\n", 8);  // a damaged line keeps its bytes and is not joined with the next one
    o << std::string(10000, 'x') << "\n";
    o << "\n";
    o << "last without end";
  }
  auto lines = readAllLines(p);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "first");
  EXPECT_EQ(lines[1], std::string("se\0cond", 7));
  EXPECT_EQ(lines[2], std::string(10000, 'x'));
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], "last without end");
}

TEST(UnitFileBinary, NumbersInEachByteOrderAndRewriteInPlace) {
  auto p = scratch("numbers.bin");
  {
    UnitFile f;
    ASSERT_TRUE(f.open(p.string(), OpenHow::Replace, true));
    f.writeI32(9994);
    f.setBigEndian(false);
    f.writeI32(1000);
    f.writeF64(0.5);
    f.seek(0);  // header completed afterwards, as the shapefile writer does
    f.setBigEndian(true);
    f.writeI32(9995);
    f.close();
  }
  UnitFile f;
  ASSERT_TRUE(f.open(p.string(), OpenHow::Read, true));
  EXPECT_EQ(f.size(), 16u);
  std::int32_t a = 0, b = 0;
  double d = 0;
  ASSERT_TRUE(f.readI32(a));
  f.setBigEndian(false);
  ASSERT_TRUE(f.readI32(b));
  ASSERT_TRUE(f.readF64(d));
  EXPECT_EQ(a, 9995);
  EXPECT_EQ(b, 1000);
  EXPECT_EQ(d, 0.5);
  EXPECT_TRUE(f.atEnd());
  EXPECT_FALSE(f.readI32(a));
}
