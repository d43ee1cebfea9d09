// Lines read in blocks cut into pieces are the lines UnitFile::readLine gives, whatever the block size,
// the pieces and the threads: line ends, NUL bytes, a missing last line end, lines longer than a block.
#include "foundation/line_blocks.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/thread_pool.h"
#include "foundation/unit_file.h"

namespace {

std::string scratchFile(const std::string& bytes) {
  auto dir = std::filesystem::temp_directory_path() / "kestrum_line_blocks_test";
  std::filesystem::create_directories(dir);
  auto p = dir / "lines.txt";
  std::ofstream(p, std::ios::binary) << bytes;
  return p.string();
}

std::vector<std::string> readLines(const std::string& path, std::size_t skipLines) {
  UnitFile f;
  EXPECT_TRUE(f.open(path, OpenHow::Read));
  std::vector<std::string> lines;
  std::string line;
  while (f.readLine(line))
    if (skipLines > 0)
      --skipLines;
    else
      lines.push_back(line);
  return lines;
}

// The lines of the file after the first skipLines ones (read with readLine), through the blocks: each
// piece's lines kept per piece, joined in piece order when the block is done.
std::vector<std::string> blockLines(const std::string& path, std::size_t skipLines) {
  UnitFile f;
  EXPECT_TRUE(f.open(path, OpenHow::Read));
  std::string line;
  for (std::size_t k = 0; k < skipLines; ++k) f.readLine(line);
  std::vector<std::vector<std::string>> perPiece(lineBlockPieces());
  std::vector<std::string> lines;
  forEachLineBlock(
      f,
      [&](std::size_t k, std::string_view text) {
        perPiece[k].clear();
        forEachLine(text, [&](std::string_view l) {
          perPiece[k].emplace_back(l);
          return true;
        });
      },
      [&](const std::vector<std::string_view>& pieces) {
        EXPECT_EQ(pieces.size(), perPiece.size());
        for (auto& p : perPiece) lines.insert(lines.end(), p.begin(), p.end());
        return true;
      });
  return lines;
}

struct Sizes {
  int threads;
  std::size_t blockBytes, pieces;
};

const Sizes kSizes[] = {{1, 0, 0}, {8, 0, 0}, {1, 1, 1}, {2, 1, 3}, {8, 3, 2}, {2, 7, 5}, {8, 16, 4}, {8, 64, 9}};

class LineBlocks : public ::testing::Test {
 protected:
  void TearDown() override {
    lineBlocksForceSizes(0, 0);
    poolForceThreads(0);
  }
};

TEST_F(LineBlocks, SameLinesAsReadLineAtEveryBlockSize) {
  std::string many;
  for (int k = 0; k < 300; ++k) many += "ND " + std::to_string(k) + (k % 3 ? "\r\n" : "\n");
  const std::string texts[] = {
      "",
      "a",
      "a\n",
      "a\r\n",
      "a\r",
      "\n\n\r\n",
      "abc\r\r\ndef",
      std::string("x\0y\nz\0\n\0", 8),
      "short\n" + std::string(200, 'L') + "\nend",  // a line far longer than a block
      many,
      many + "tail without a line end",
  };
  for (const std::string& text : texts) {
    const std::string path = scratchFile(text);
    for (std::size_t skip : {std::size_t{0}, std::size_t{1}}) {
      const std::vector<std::string> expected = readLines(path, skip);
      for (const Sizes& s : kSizes) {
        SCOPED_TRACE(testing::Message() << "text of " << text.size() << " bytes, skip " << skip << ", threads "
                                        << s.threads << ", block " << s.blockBytes << ", pieces " << s.pieces);
        poolForceThreads(s.threads);
        lineBlocksForceSizes(s.blockBytes, s.pieces);
        EXPECT_EQ(blockLines(path, skip), expected);
      }
    }
  }
}

TEST_F(LineBlocks, LeavesTheStreamAfterTheLinesHandedOut) {
  std::string text;
  for (int k = 0; k < 100; ++k) text += "line " + std::to_string(k) + "\n";
  const std::string path = scratchFile(text);
  for (int threads : {1, 8}) {
    poolForceThreads(threads);
    lineBlocksForceSizes(64, 2);
    UnitFile f;
    ASSERT_TRUE(f.open(path, OpenHow::Read));
    std::string line;
    ASSERT_TRUE(f.readLine(line));  // the blocks start where the stream stands
    std::vector<std::string> seen;
    int blocks = 0;
    forEachLineBlock(
        f, [](std::size_t, std::string_view) {},
        [&](const std::vector<std::string_view>& pieces) {
          for (std::string_view p : pieces) forEachLine(p, [&](std::string_view l) {
              seen.emplace_back(l);
              return true;
            });
          return ++blocks < 3;
        });
    EXPECT_EQ(blocks, 3);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "line 1");
    ASSERT_TRUE(f.readLine(line));  // stopped: the stream goes on at the next line
    EXPECT_EQ(line, "line " + std::to_string(seen.size() + 1));
    forEachLineBlock(
        f, [](std::size_t, std::string_view) {}, [](const std::vector<std::string_view>&) { return true; });
    EXPECT_FALSE(f.readLine(line));  // read to the end: the stream is at the end
  }
}

}  // namespace
