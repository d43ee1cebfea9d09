// Output names of .xmdf datasets (see xmdf_names.h).
#include "inputs/xmdf_names.h"

#include <algorithm>

#include "driver/data_types.h"
#include "driver/options.h"
#include "foundation/number_text.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "foundation/units.h"
#include "inputs/dat_names.h"
#include "inputs/dataset.h"
#include "platform/console.h"

namespace {

constexpr std::size_t kPartLength = 40;

std::string cut40(const std::string& s) { return std::string(contentOf(s.substr(0, std::min(s.size(), kPartLength)))); }

// Folder and name of a path, each held in 40 characters (this naming splits the path afresh).
void splitForNames(const std::string& path, std::string& folder, std::string& name) {
  const std::size_t first = path.find('/');
  const std::size_t last = path.rfind('/');
  folder.clear();
  if (first == std::string::npos) {
    name = cut40(path);
    return;
  }
  if (last > first + 1) folder = cut40(path.substr(first + 1, last - first - 1));
  name = cut40(path.substr(last + 1));
}

// A "Times" dataset that cannot be converted: reported, and left out of every selection.
void skipTimesDataset(XmdfOutput& out, const std::string& message) {
  xmdfBlankThen(message);
  consoleWriteLine("   This dataset is skipped.");
  out.skipped = true;
}

void nameTimesDataset(XmdfOutput& out, const std::string& stem, const std::string& name, bool isVector) {
  if (isVector) {
    skipTimesDataset(out, "WARNING - Unexpected vector dataset in \\Times\\ folder: " + name);
    return;
  }
  out.baseName = stem + "_times_" + xmdfNamePart(name);
  double x = 0.0;
  const bool duration = FLAGEXISTS(name, "Duration Above");
  const bool firstDepth = !duration && FLAGEXISTS(name, "Time of First Depth");
  if (duration || firstDepth) {
    if (!xmdfNameNumber(name, 1, x, true)) {
      skipTimesDataset(out, "WARNING - Extracting output time for " + name);
      return;
    }
    out.timeCode = x + (duration ? 100000.0 : 200000.0);
  } else if (FLAGEXISTS(name, "Time of Peak V")) {
    out.timeCode = 900002.0;
  } else if (FLAGEXISTS(name, "Time of Peak h")) {
    out.timeCode = 900001.0;
  } else {
    skipTimesDataset(out, "WARNING - Unexpected of data name - " + name);
  }
}

void nameOtherDataset(XmdfOutput& out, const std::string& stem, const std::string& folder, const std::string& name,
                      bool isVector) {
  if (ASAME(folder, "Maximums")) {
    out.kind = 2;
    out.timeCode = 99999.0;
  } else if (ASAME(folder, "Minimums")) {
    out.kind = 3;
    out.timeCode = -99999.0;
  } else {
    out.kind = ASAME(folder, "Temporal") ? 1 : 4;
    out.allTimes = true;
  }
  const int row = dataTypeRowOfName(name);
  if (row > 0) {
    out.baseName = stem + "_" + dataTypeCode(row);
  } else {
    xmdfBlankThen("WARNING - Unexpected data name - " + name);
    out.baseName = stem + (folder.empty() ? std::string() : xmdfNamePart(folder)) + xmdfNamePart(name);
  }
  if (isVector) out.baseName += "vec";
}

void nameCatalogue(XmdfCatalogue& c, const std::string& stem, bool isVector) {
  for (int j = 1; j <= c.nDatasets; ++j) {
    XmdfOutput& out = c.outputs[static_cast<std::size_t>(j)];
    const std::string& path = c.paths[static_cast<std::size_t>(j)];
    std::string folder, name;
    splitForNames(path, folder, name);
    out.allTimes = false;
    out.skipped = false;
    if (ASAME(folder, "Times")) {
      nameTimesDataset(out, stem, name, isVector);
    } else {
      nameOtherDataset(out, stem, folder, name, isVector);
    }
    if (out.skipped) continue;
    xmdfBlankThen("Input data: " + path);
    consoleWriteLine((isVector ? "Output file prefix: " : "Output file: ") + out.baseName);
  }
}

// Whether the run writes a single file: one dataset selected, converted at one time (or holding one).
bool writesOneFile(const XmdfFile& f, const Options& o, int nTimes) {
  int selected = 0;
  for (const XmdfCatalogue* c : {&f.scalar, &f.vector})
    for (int j = 1; j <= c->nDatasets; ++j)
      if (c->outputs[static_cast<std::size_t>(j)].export_) ++selected;
  return selected <= 1 && (o.timeGiven || nTimes == 1);
}

}  // namespace

std::string xmdfNamePart(const std::string& text) {
  std::string s;
  for (char c : TRIMF(text)) {
    const bool gap = c == ' ' || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*';
    if (!gap)
      s.push_back(c);
    else if (s.empty() || s.back() != '_')
      s.push_back('_');
  }
  return safeNamePart(s);
}

void xmdf_set_output_names(XmdfFileSet& set) {
  for (int i = 1; i <= set.nFiles; ++i) {
    XmdfFile& f = set.files[static_cast<std::size_t>(i)];
    const std::string stem = FILENAMEPATH(f.name);
    nameCatalogue(f.scalar, stem, false);
    nameCatalogue(f.vector, stem, true);
  }
}

void xmdf_register_outputs(XmdfFileSet& set, XmdfOutputFileList& list) {
  if (list.names.size() < static_cast<std::size_t>(kXmdfMaxOutputFiles)) list.names.resize(kXmdfMaxOutputFiles);
  auto visit = [&list](XmdfCatalogue& c) {
    for (int j = 1; j <= c.nDatasets; ++j) {
      XmdfOutput& out = c.outputs[static_cast<std::size_t>(j)];
      int slot = 0;
      for (int k = 1; k <= kXmdfMaxOutputFiles && slot == 0; ++k)
        if (ASAME(out.baseName, list.names[static_cast<std::size_t>(k - 1)])) slot = k;
      if (slot == 0) {
        // The list holds 100 names; a later one shares no slot and gets no number.
        if (list.count >= kXmdfMaxOutputFiles) {
          out.fileNumber = 0;
          continue;
        }
        list.names[static_cast<std::size_t>(list.count)] = out.baseName;
        slot = ++list.count;
        xmdfBlankThen("New Output File Detected: " + out.baseName);
      }
      out.fileNumber = slot;
    }
  };
  for (int i = 1; i <= set.nFiles; ++i) {
    visit(set.files[static_cast<std::size_t>(i)].scalar);
    visit(set.files[static_cast<std::size_t>(i)].vector);
  }
}

void xmdf_output_filename(Dataset& d, const XmdfFileSet& set, const Options& o, int file, int timeStep,
                          bool vectorPass) {
  (void)timeStep;
  const XmdfFile& f = set.files[static_cast<std::size_t>(file)];
  const XmdfCatalogue& c = f.catalogue(vectorPass);
  std::string name;
  if (o.out && writesOneFile(f, o, c.nTimes)) {
    // The folder the user gave is kept; only the extension follows the output kind.
    name = FILENAMEPATH(o.outName);
  } else {
    const std::size_t k = static_cast<std::size_t>(c.iSelected);
    const XmdfPath& p = c.parsed[k];
    name = c.outputs[k].baseName;
    if (o.out) {
      // One -out name for several outputs would leave only the last: the -out name takes the place of
      // the .xmdf name, and the dataset and time parts keep the files apart.
      xmdfBlankThen("WARNING - Output filename specified for more than one output, adding dataset and time to filename.");
      name = FILENAMEPATH(o.outName) + name.substr(std::min(name.size(), FILENAMEPATH(f.name).size()));
    }
    d.name = p.name;
    if ((o.asc || o.grid) && !o.sgs) name += o.gridSizeText;
    if (c.nTimes == 1) {
      if (!BLANK(std::string_view(p.folder))) {
        d.folder = p.folder;
        name += "_" + xmdfNamePart(p.folder.substr(0, std::min<std::size_t>(p.folder.size(), 3)));
      }
    } else {
      d.folder = p.folder;
      name += "_t" + AREALD(d.time, 4);
    }
    if (vectorPass) name += vectorComponentPart(o);
  }
  if (o.mif) {
    name += ".mif";
  } else if (o.shp) {
    name += ".shp";
  } else if (o.asc) {
    name += ".asc";
  } else if (!(o.lp || o.cp || o.txt)) {
    xmdfBlankThen(std::string("ERROR - Should not be here [adding extension type], contact ") + kSupportAddress);
    EXITS();
  }
  d.outputName = name;
}
