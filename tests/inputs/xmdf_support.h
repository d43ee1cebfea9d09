// A catalogue built from dataset paths alone, as the library would list them, for the tests of the
// naming, selection and search that need no file.
#pragma once

#include <string>
#include <vector>

#include "inputs/xmdf_catalogue.h"

namespace xmdf_test {

inline void fillCatalogue(XmdfCatalogue& c, const std::vector<std::string>& paths) {
  c.nDatasets = static_cast<int>(paths.size());
  c.maxPathLength = 0;
  xmdfAllocatePaths(c);
  for (std::size_t j = 0; j < paths.size(); ++j) {
    c.paths[j + 1] = paths[j];
    c.parsed[j + 1] = xmdfSplitPath(paths[j]);
  }
}

// A one-file set named name, classified as xmdf_get_dataset_names does it.
inline XmdfFileSet catalogueOf(const std::string& name, const std::vector<std::string>& scalars,
                               const std::vector<std::string>& vectors = {}) {
  XmdfFileSet set = xmdfNewFileSet(name);
  XmdfFile& f = set.files[1];
  fillCatalogue(f.scalar, scalars);
  fillCatalogue(f.vector, vectors);
  for (int j = 1; j <= f.scalar.nDatasets; ++j) xmdfClassifyScalar(f, j);
  for (int j = 1; j <= f.vector.nDatasets; ++j) xmdfClassifyVector(f, j);
  return set;
}

}  // namespace xmdf_test
