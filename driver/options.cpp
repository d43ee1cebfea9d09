// Defaults of the run settings record.
#include "driver/options.h"

#include <algorithm>

// Each assignment overwrites the in-class initialisers of options.h, so the defaults a run starts
// from are the values written here.
void optionsDefaults(Options& o, int maxNames) {
  o.grid = false;
  o.mif = false;
  o.vmi = false;
  o.asc = false;
  o.shp = false;
  o.txt = false;
  o.fso = false;
  o.sec = false;
  o.wld = false;
  o.cutoffDepth = 0.01f;
  o.cpSearchDistance = 100.0f;
  o.lpMarkerDistance = 100.0f;
  o.cp = false;
  o.cpFile.clear();
  o.lp = false;
  o.lpFile.clear();
  o.prec = false;
  // Width 10 with 4 decimals gives F10.4: 1234.5678 takes 4 + 1 + 4 = 9 places, leaving one for a
  // sign.
  o.precWidth = 10;
  o.precDecimals = 4;
  o.vector = false;
  o.fixedLength = false;
  o.scaleFactor = 1.0f;
  o.ttfAbsolute = false;
  o.ttf = 0.0f;
  o.ttfDefaulted = false;
  // The -1 stands for no -vmax; while vmaxDefault holds, a "_v" .dat input takes 10.0.
  o.vmax = -1.0f;
  o.vmaxDefault = true;
  o.batch = false;
  o.allMeshParts = true;
  // Clamping at 0 keeps a negative maxNames from casting to a huge size_t count.
  o.removePartNames.assign(static_cast<std::size_t>(std::max(maxNames, 0)), std::string());
  o.typeGiven = false;
  o.noTypeGiven = true;
  o.typeText.clear();
  o.typeName.clear();
  o.timeGiven = false;
  o.tmax = false;
  o.allTimes = false;
  o.max = false;
  o.min = false;
  o.out = false;
  o.tGiven = false;
  o.typeAll = false;
  o.idGiven = false;
  o.sGiven = false;
  o.vGiven = false;
  o.showUsage = false;
  o.pathGiven = false;
  o.folderGiven = false;
  o.region = false;
  // "ALL" means every point type, since the -pts rule reads "All" in any case.
  o.pts = "ALL";
  o.gridSizeText.clear();
  o.dttolGiven = false;
  o.cc = false;
  o.vx = false;
  o.vy = false;
  o.va = false;
  o.vdir = false;
  o.compass = false;
  o.verbose = false;
  o.slant = 0.0f;
}
