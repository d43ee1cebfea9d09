// The .xmdf catalogue: paths taken from the library's buffer, split into group, folder and name, and
// each dataset classified by folder and data-type row, with the rules of the "Times" folder.
#include <string>

#include <gtest/gtest.h>

#include "inputs/xmdf_catalogue.h"
#include "inputs_support.h"
#include "xmdf_support.h"

using namespace inputs_test;
using xmdf_test::catalogueOf;

TEST(XmdfCatalogue, PathsFromBuffer) {
  // Slots of 8 characters: a terminated path, a null-padded one, one holding a byte above 127 (kept: a
  // name in UTF-8), and one that fills its slot (the last character of a slot is never taken).
  std::string buffer("A/B/C\0\0\0" "D/E\0\0\0\0\0" "F/G\xC3\xA9" "\0\0\0" "ABCDEFGH", 32);
  EXPECT_EQ(xmdfPathFromBuffer(buffer, 1, 8), "A/B/C");
  EXPECT_EQ(xmdfPathFromBuffer(buffer, 2, 8), "D/E");
  EXPECT_EQ(xmdfPathFromBuffer(buffer, 3, 8), "F/G\xC3\xA9");
  EXPECT_EQ(xmdfPathFromBuffer(buffer, 4, 8), "ABCDEFG");
  EXPECT_EQ(xmdfPathFromBuffer(buffer, 5, 8), "");  // past the buffer
  EXPECT_EQ(xmdfPathFromBuffer(buffer, 0, 8), "");
}

TEST(XmdfCatalogue, SplitPath) {
  struct Case {
    std::string path, group, folder, name;
  };
  const Case cases[] = {
      {"Results/Maximums/Depth", "Results", "Maximums", "Depth"},
      {"A/B/Maximums/Depth", "A", "B/Maximums", "Depth"},
      {"Results/Depth", "Results", "", "Depth"},
      {"Depth", "", "", "Depth"},
      {"R/Temporal/" + std::string(50, 'x'), "R", "Temporal", std::string(40, 'x')},
      {std::string(45, 'y'), "", "", std::string(40, 'y')},
      // The 40-byte cut never splits a UTF-8 character: "\xC3\xA9" (e acute) at bytes 40 and 41 goes whole.
      {"R/Temporal/" + std::string(39, 'x') + "\xC3\xA9z", "R", "Temporal", std::string(39, 'x')},
      {"R/Temporal/" + std::string(38, 'x') + "\xC3\xA9z", "R", "Temporal", std::string(38, 'x') + "\xC3\xA9"},
  };
  for (const Case& c : cases) {
    XmdfPath p = xmdfSplitPath(c.path);
    EXPECT_EQ(p.group, c.group) << c.path;
    EXPECT_EQ(p.folder, c.folder) << c.path;
    EXPECT_EQ(p.name, c.name) << c.path;
  }
}

TEST(XmdfCatalogue, ScalarRowsAndFolders) {
  Console con;
  XmdfFileSet set = catalogueOf("m.xmdf", {"R/Temporal/Depth", "R/Maximums/Depth", "R/Other/Velocity",
                                           "R/maximums/Water Level", "R/Maximums/Depth", "Depth", "R/Minimums/Bed"});
  const XmdfFile& f = set.files[1];
  EXPECT_EQ(f.scalarTemporalIndex[2], 1);
  EXPECT_EQ(f.scalarMaxIndex[2], 5);  // a later dataset of the same type and folder replaces the earlier
  // ... and the earlier is kept as passed over (the only one: the Depth without a folder records nothing)
  ASSERT_EQ(f.passedOver.size(), 1u);
  EXPECT_FALSE(f.passedOver[0].vector);
  EXPECT_EQ(f.passedOver[0].row, 2);
  EXPECT_EQ(f.passedOver[0].folder, XmdfRowFolder::Maximums);
  EXPECT_EQ(f.passedOver[0].dataset, 2);
  EXPECT_EQ(f.rowIndex(false, XmdfRowFolder::Maximums, 2), 5);
  EXPECT_EQ(f.rowIndex(false, XmdfRowFolder::Temporal, 2), 1);
  EXPECT_TRUE(f.typePresent[3]);      // a known name in another folder: present, no index
  EXPECT_EQ(f.scalarMaxIndex[3] + f.scalarMinIndex[3] + f.scalarTemporalIndex[3], 0);
  EXPECT_EQ(f.scalarMaxIndex[1], 4);  // folder names in any case
  EXPECT_FALSE(f.typeIsVector[2]);
  for (int k = 1; k <= kXmdfTypeRows; ++k) EXPECT_EQ(f.scalarMinIndex[static_cast<std::size_t>(k)], 0) << k;
}

TEST(XmdfCatalogue, VectorLookup) {
  Console con;
  XmdfFileSet set = catalogueOf("m.xmdf", {}, {"R/Maximums/Vector Velocity", "R/Temporal/Velocity",
                                               "R/Temporal/Vector Atmospheric Pressure 2", "R/Temporal/VectorVelocity",
                                               "R/Times/Vector Velocity"});
  const XmdfFile& f = set.files[1];
  EXPECT_EQ(f.vectorMaxIndex[3], 1);  // "Vector Velocity" is the Velocity row, not row 51
  EXPECT_EQ(f.vectorTemporalIndex[3], 2);
  EXPECT_TRUE(f.typeIsVector[3]);
  EXPECT_EQ(f.vectorMaxIndex[51], 0);
  EXPECT_EQ(f.vectorTemporalIndex[17], 3);  // looked up by its first 20 characters
  EXPECT_FALSE(f.typePresent[51]);          // "elocity" names no row
  // A scalar of the long name is under no row.
  XmdfFileSet scalars = catalogueOf("m.xmdf", {"R/Temporal/Vector Atmospheric Pressure 2"});
  EXPECT_FALSE(scalars.files[1].typePresent[17]);
}

TEST(XmdfCatalogue, TimesFolder) {
  Console con;
  XmdfFileSet set =
      catalogueOf("m.xmdf", {"R/Times/Time of First Depth > 0.1m", "R/Times/Duration Above 0.3m",
                             "R/Times/time of peak H", "R/Times/Duration Above 0.1m for 2h",
                             "R/Times/Time of First Depth > x", "R/Times/Minimum dt", "R/Times/Time of Peak V"});
  const XmdfFile& f = set.files[1];
  EXPECT_EQ(f.nFirstDepth, 2);
  EXPECT_FLOAT_EQ(f.firstDepthCutoff[1], 0.1f);
  EXPECT_EQ(f.firstDepthIndex[2], 5);
  EXPECT_FLOAT_EQ(f.firstDepthCutoff[2], 0.0f);  // unreadable: counted, cut-off kept at 0
  EXPECT_EQ(f.nDuration, 2);
  EXPECT_FLOAT_EQ(f.durationCutoff[1], 0.3f);
  EXPECT_FLOAT_EQ(f.durationCutoff[2], 0.12f);  // every digit counts
  EXPECT_EQ(f.nPeak, 2);
  EXPECT_FLOAT_EQ(f.peakCode[1], 900001.0f);
  EXPECT_EQ(f.peakIndex[1], 3);
  EXPECT_FLOAT_EQ(f.peakCode[2], 900002.0f);
  const std::string out = con.text();
  EXPECT_NE(out.find("WARNING - Extracting cutoff depth from Time of First Depth > x"), std::string::npos);
  EXPECT_NE(out.find("\nWARNING - Unable to determine /Time/ output type.\n"), std::string::npos);
  for (int k = 1; k <= kXmdfTypeRows; ++k) EXPECT_FALSE(f.typePresent[static_cast<std::size_t>(k)]) << k;
}

TEST(XmdfCatalogue, TimesLimits) {
  std::vector<std::string> peaks(11, "R/Times/Time of Peak h");
  Console con;
  XmdfFileSet set = xmdfNewFileSet("m.xmdf");
  xmdf_test::fillCatalogue(set.files[1].scalar, peaks);
  for (int j = 1; j <= 10; ++j) xmdfClassifyScalar(set.files[1], j);
  EXPECT_EQ(endStatus([&] { xmdfClassifyScalar(set.files[1], 11); }), 1);
  EXPECT_NE(con.text().find("ERROR - Exceeded maximum number of peak time outputs, limit is 10."), std::string::npos);
}
