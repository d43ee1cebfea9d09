// Tiny meshes built in memory for the grid tests: nodes with values, cells of 3, 4 or 9 nodes given in
// stored order, and the dataset that goes with them (every cell wet).
#pragma once

#include <initializer_list>
#include <vector>

#include "inputs/dataset.h"
#include "inputs/mesh.h"

struct GridNodeSpec {
  double x, y;
  float v;
  float w = 0.0f;  // second vector component
};

struct GridMeshFixture {
  Mesh mesh;
  Dataset dataset;

  GridMeshFixture(std::initializer_list<GridNodeSpec> nodes, std::initializer_list<std::vector<int>> cells,
                  bool isVector = false) {
    mesh.nNodes = static_cast<int>(nodes.size());
    mesh.nCells = static_cast<int>(cells.size());
    mesh.allocate();
    dataset.nValues = mesh.nNodes;
    dataset.nCells = mesh.nCells;
    dataset.isVector = isVector;
    dataset.values.assign(static_cast<std::size_t>(mesh.nNodes) + 1, DatasetValue{});
    dataset.active.assign(static_cast<std::size_t>(mesh.nCells) + 1, 1);
    int i = 1;
    for (const GridNodeSpec& n : nodes) {
      mesh.nodes[i].x = n.x;
      mesh.nodes[i].y = n.y;
      dataset.values[i].x = n.v;
      dataset.values[i].y = n.w;
      ++i;
    }
    int m = 1;
    for (const std::vector<int>& c : cells) {
      MeshCell& cell = mesh.cells[m++];
      cell.nNodes = static_cast<int>(c.size());
      for (std::size_t k = 0; k < c.size(); ++k) cell.node[k + 1] = c[k];
      if (cell.nNodes == 3) ++mesh.nTri;
      if (cell.nNodes == 4) ++mesh.nQuad4;
      if (cell.nNodes == 9) {
        ++mesh.nQuad9;
        mesh.highRes = true;
      }
    }
  }
};
