#include "foundation/unit_file.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/output_replace.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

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

// Every line end that GIS packages take in MapInfo text, alone and mixed in one file: the lines, and where
// each one starts as tell() gives it after the line before, which the readers step back to.
TEST(UnitFileLines, AnyLineEndIsOneEndAndNoCarriageReturnIsKept) {
  struct Case {
    const char* label;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"LF", "a\nbc\n\nd", {"a", "bc", "", "d"}},
      {"CR LF", "a\r\nbc\r\n\r\nd\r\n", {"a", "bc", "", "d"}},
      {"CR", "a\rbc\r\rd\r", {"a", "bc", "", "d"}},
      {"LF CR", "a\n\rbc\n\r\n\rd", {"a", "bc", "", "d"}},
      {"mixed", "a\nbc\r\n\rd\n\re\rf", {"a", "bc", "", "d", "e", "f"}},
      {"CR LF then a CR of its own", "a\r\n\rb\r\n", {"a", "", "b"}},
      {"two CRs", "a\r\rb", {"a", "", "b"}},
      {"LF CR LF", "a\n\r\nb", {"a", "", "b"}},
      {"CR at the very end", "a\nb\r", {"a", "b"}},
      {"no line end at all", "abc", {"abc"}},
      {"empty file", "", {}},
      {"long CR line", std::string(70000, 'x') + "\r" + std::string(3, 'y'), {std::string(70000, 'x'), "yyy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto p = scratch("any_end.txt");
    std::ofstream(p, std::ios::binary) << c.bytes;
    UnitFile f;
    ASSERT_TRUE(f.open(p.string(), OpenHow::Read));
    std::vector<std::string> lines;
    std::vector<std::uint64_t> starts;
    std::string line;
    for (std::uint64_t at = f.tell(); f.readLineAnyEnd(line); at = f.tell()) {
      lines.push_back(line);
      starts.push_back(at);
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_TRUE(f.atEnd());
    // Read again from where each line started: the same line, whatever came before.
    for (std::size_t k = lines.size(); k-- > 0;) {
      f.seek(starts[k]);
      ASSERT_TRUE(f.readLineAnyEnd(line));
      EXPECT_EQ(line, lines[k]) << "line " << k + 1;
    }
  }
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

// Taking the size must not move the read position or drop what the stream has buffered (on Windows a
// flush of a read stream does both), and it counts written bytes still waiting in the buffer.
TEST(UnitFileBinary, SizeWhileReadingOrWritingLeavesTheStreamAsItWas) {
  auto p = scratch("sized.bin");
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(i % 251);
  {
    UnitFile w;
    ASSERT_TRUE(w.open(p.string(), OpenHow::Replace));
    w.writeBytes(bytes.data(), 100);
    EXPECT_EQ(w.size(), 100u);
    w.writeBytes(bytes.data() + 100, bytes.size() - 100);
    EXPECT_EQ(w.size(), 5000u);
    w.close();
  }
  UnitFile r;
  ASSERT_TRUE(r.open(p.string(), OpenHow::Read));
  char got[10];
  ASSERT_TRUE(r.readBytes(got, 10));
  EXPECT_EQ(r.size(), 5000u);
  ASSERT_TRUE(r.readBytes(got, 10));
  EXPECT_EQ(std::string(got, 10), bytes.substr(10, 10));
  EXPECT_EQ(r.tell(), 20u);
}

// Offsets past what a 32-bit long holds: results files of several GiB are read on Windows too.
TEST(UnitFileBinary, OffsetsPastTwoGiB) {
  auto p = scratch("large.bin");
  const std::uint64_t far = (std::uint64_t{5} << 29);  // 2.5 GiB
  {
    UnitFile w;
    ASSERT_TRUE(w.open(p.string(), OpenHow::Replace));
    w.seek(far);
    w.writeI32(7);
    EXPECT_EQ(w.tell(), far + 4);
    w.close();
  }
  UnitFile r;
  ASSERT_TRUE(r.open(p.string(), OpenHow::Read));
  EXPECT_EQ(r.size(), far + 4);
  r.seek(far);
  std::int32_t v = 0;
  ASSERT_TRUE(r.readI32(v));
  EXPECT_EQ(v, 7);
  r.close();
  std::filesystem::remove(p);
}

// Positioned reads (the blocks of large text files): past the stream's buffer and position, past 2 GiB,
// short only at the end of the file.
TEST(UnitFileBinary, ReadAtAnOffsetLeavesTheStream) {
  auto p = scratch("read_at.bin");
  const std::uint64_t far = (std::uint64_t{5} << 29);  // 2.5 GiB
  {
    UnitFile w;
    ASSERT_TRUE(w.open(p.string(), OpenHow::Replace));
    w.write("0123456789\nabc\n");
    w.seek(far);
    w.write("tail");
    w.close();
  }
  UnitFile r;
  ASSERT_TRUE(r.open(p.string(), OpenHow::Read));
  std::string line;
  ASSERT_TRUE(r.readLine(line));
  char got[8] = {};
  EXPECT_EQ(r.readAt(2, got, 3), 3u);
  EXPECT_EQ(std::string(got, 3), "234");
  EXPECT_EQ(r.readAt(far + 1, got, 8), 3u);  // the file ends first
  EXPECT_EQ(std::string(got, 3), "ail");
  EXPECT_EQ(r.readAt(far + 4, got, 8), 0u);
  ASSERT_TRUE(r.readLine(line));
  EXPECT_EQ(line, "abc");
  r.close();
  std::filesystem::remove(p);
}

TEST(UnitFileLines, TextEndsLinesWithThePlatformLineEnd) {
  auto p = scratch("text.txt");
  {
    UnitFile w;
    ASSERT_TRUE(w.open(p.string(), OpenHow::Replace));
    w.writeLine("a");
    w.write("b\nc");
    w.writeBytes("\n", 1);  // bytes are written as they are
    w.close();
  }
  std::ifstream i(p, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(i)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, std::string("a") + std::string(osLineEnd()) + "b" + std::string(osLineEnd()) + "c\n");
}

// A block written straight to the file lands after the bytes still in the buffer and before those
// written after it, and the stream's position follows; reading ahead moves nothing, past the end too.
TEST(UnitFileBinary, WriteThroughAndReadAheadKeepTheStreamInStep) {
  auto p = scratch("through.bin");
  std::string block(3 << 20, '\0');
  for (std::size_t k = 0; k < block.size(); ++k) block[k] = static_cast<char>('a' + k % 26);
  {
    UnitFile f;
    ASSERT_TRUE(f.open(p.string(), OpenHow::Replace));
    f.writeBytes("head", 4);
    ASSERT_TRUE(f.writeThrough(block.data(), block.size()));
    EXPECT_EQ(f.tell(), 4 + block.size());
    f.writeBytes("tail", 4);
    ASSERT_TRUE(f.writeThrough(block.data(), 10));
    EXPECT_EQ(f.size(), 4 + block.size() + 4 + 10);
    f.close();
  }
  {
    std::ifstream in(p, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "head" + block + "tail" + block.substr(0, 10));
  }
  UnitFile f;
  ASSERT_TRUE(f.open(p.string(), OpenHow::Read));
  char head[4];
  ASSERT_TRUE(f.readBytes(head, 4));
  f.readAhead(std::uint64_t{1} << 40);
  EXPECT_EQ(f.tell(), 4u);
  std::string back(block.size(), '\0');
  ASSERT_TRUE(f.readBytes(back.data(), back.size()));
  EXPECT_EQ(back, block);
  f.seek(f.size());
  f.readAhead(100);
  EXPECT_TRUE(f.atEnd());
}

// The kind of a name is found without opening it (a pipe would hold the open), and every kind but a
// regular file has its reason for not being read as an input.
TEST(FileKinds, FoundWithoutOpeningAndRefusedAsInputsWithTheirKind) {
  const std::filesystem::path file = scratch("kind.txt");
  std::ofstream(file) << "x\n";
  const std::filesystem::path folder = scratch("kind_folder");
  std::filesystem::create_directories(folder);
  struct Case {
    std::string name;
    OsFileKind kind;
    std::string refusal;
  };
  std::vector<Case> cases = {{file.string(), OsFileKind::Regular, ""},
                             {folder.string(), OsFileKind::Folder, "is a folder, not a file"},
                             {scratch("kind_none").string(), OsFileKind::Missing, "cannot be found"}};
#ifndef _WIN32
  const std::filesystem::path pipe = scratch("kind.pipe");
  std::filesystem::remove(pipe);
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  cases.push_back({pipe.string(), OsFileKind::Pipe, "is a pipe, not a regular file"});
  for (const char* device : {"/dev/null", "/dev/zero"})
    if (std::filesystem::exists(device)) cases.push_back({device, OsFileKind::Device, "is a device, not a regular file"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fileKind(c.name), c.kind);
    EXPECT_EQ(inputRefusal(c.kind), c.refusal);
  }
  EXPECT_EQ(inputRefusal(OsFileKind::Other), "is not a regular file");
}

// What an end of outputs left is named for the user: the earlier files kept under another name first,
// then each file that could not be removed (with the earlier file it holds), and a new file that could not
// be made read-only as the earlier file was (Windows).
TEST(LeftFiles, EachIsNamedWithItsReason) {
  const OsLeftFile kept{1, "lay.dbf.kestrum-tmp7", true, true, osFailureOf(EIO)};
  const OsLeftFile aside{0, "kestrum-old7-2", true, false, osFailureOf(EACCES)};
  const OsLeftFile fresh{1, "lay.dbf.kestrum-tmp7", false, false, osFailureOf(EBUSY)};
  OsLeftFile notReadOnly{0, "lay.shp", false, false, osFailureOf(EPERM)};
  notReadOnly.readOnlyNotSet = true;
  EXPECT_EQ(leftFileLines({aside, kept, fresh, notReadOnly}, {"lay.shp", "lay.dbf"}),
            (std::vector<std::string>{"   The earlier lay.dbf is kept as lay.dbf.kestrum-tmp7.", "",
                                      "WARNING - Could not remove file: kestrum-old7-2 (Permission denied)",
                                      "   It holds the earlier lay.shp.", "",
                                      "WARNING - Could not remove file: lay.dbf.kestrum-tmp7 (Device or resource busy)",
                                      "", "WARNING - Could not set the permissions of file: lay.shp (Operation not permitted)"}));
}
