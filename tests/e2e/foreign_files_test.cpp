// End-to-end refusals of mesh and result files in forms that are not read (as other mesh tools write
// them): the run ends with status 1 and says, with the file and the line or card, what was expected.
// The end-to-end suite runs these at one and at several threads, and the message is the same.
#include <cstdint>
#include <fstream>
#include <string>

#include "e2e/e2e_harness.h"
#include "foundation/byte_order.h"

using namespace e2e;

namespace {

void writeHere(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

std::string le32(std::int32_t v) {
  unsigned char b[4];
  putLEi32(b, v);
  return std::string(reinterpret_cast<const char*>(b), 4);
}

class ForeignFiles : public ScratchFolder {
 protected:
  ForeignFiles() : ScratchFolder("foreign_files", {"Header.mif"}) {}

  // Runs the program and expects the end through an error with every piece on the console.
  void expectRefused(const std::string& args, const std::vector<std::string>& pieces) {
    std::string console;
    EXPECT_EQ(runHere(args, &console), 1) << console;
    console = plainLineEnds(console);
    for (const std::string& piece : pieces) EXPECT_NE(console.find(piece), std::string::npos) << piece << "\n" << console;
  }
};

const char* const kReadError = "\nERROR - Reading .2dm file from following line in .2dm file\n\n";

TEST_F(ForeignFiles, MeshLinesShorterThanTheFormOfTheFirstLine) {
  writeHere("pre.2dm", "MESH2D    1000 2000 0 4 10 5 5\nND 1 0 0 1\nND 2 1 0 1\nND 3 1 1 1\nND 4 0 1 1\n"
                       "E4Q 1 1 2 3 4 1\n");
  expectRefused("-b -mif pre.2dm",
                {std::string(kReadError) + "E4Q 1 1 2 3 4 1\nLine 6 of pre.2dm: the line holds 6 fields where an E4Q "
                 "line of the pre-2005 form needs 8 (id node1 node2 node3 node4 material gridI gridJ); the first line, "
                 "of 30 characters (10 to 82), chose the pre-2005 form.\n\n"});
}

TEST_F(ForeignFiles, MeshFirstLineWithAComment) {
  writeHere("note.2dm", "MESH2D   #created automatically via meshModel tool\nND 1 0 0 1\nND 2 1 0 1\nND 3 1 1 1\n"
                        "E3T 1 1 2 3 1\n");
  expectRefused("-b -mif note.2dm",
                {std::string(kReadError) + "MESH2D   #created automatically via meshModel tool\nLine 1 of note.2dm: the "
                 "text after MESH2D is not a number where the pre-2005 form reads one: the numbers are read from "
                 "column 11 on, and number 1 (originX) is \"created\"; the first line, of 50 characters (10 to 82), "
                 "chose the pre-2005 form, which reads 7 numbers there (originX originY rotation rowCount columnCount "
                 "cellSize cellSizeY).\n\n"});
}

TEST_F(ForeignFiles, ResultsOfOtherWidthsAndTextResults) {
  writeHere("tri.2dm", "MESH2D\nND 1 0 0 1\nND 2 10 0 1\nND 3 0 10 1\nE3T 1 1 2 3 1\n");
  // 4-byte status values: a status, the time, one activity value, three values
  writeHere("tri_d.dat", le32(3000) + le32(100) + le32(3) + le32(110) + le32(4) + le32(120) + le32(4) + le32(130) +
                             le32(170) + le32(3) + le32(180) + le32(1) + le32(190) + std::string(40, ' ') + le32(200) +
                             le32(1) + std::string(4, '\0') + le32(1) + std::string(12, '\0') + le32(210));
  expectRefused("-b -mif -t0 tri_d.dat",
                {"\nERROR - .dat file gives 4 in card 120, the width in bytes of its status values; this program reads "
                 "1-byte status values only: tri_d.dat\n"});
  writeHere("tri_h.dat", "DATASET\nOBJTYPE \"mesh2d\"\nBEGSCL\nND 3\nNC 1\nNAME \"Water Level\"\nTS 0 0.0\n1\n2\n3\n"
                         "ENDDS\n");
  expectRefused("-b -mif -t0 tri_h.dat", {"\nERROR - .dat file is a text .dat (it begins with DATASET), not the binary "
                                          ".dat that this program reads: tri_h.dat\n"});
}

}  // namespace
