// Interpolation phase of the regular-grid writer: walks the mesh cells once and carries the node values
// onto the grid. Every wet, not removed cell is cut into cell triangles (a triangle itself; four per
// quadrilateral around the corner mean; four sub-quadrilaterals of a 9-node cell), each pushed outwards
// by a millionth so that shared edges are covered; every grid cell whose sample point falls inside a
// triangle takes the triangle's linear value there (the later triangle wins on overlaps). With -va,
// 3- and 4-node cells whose corner values change sign take the value of the nearest corner instead at
// the grid cells their triangles cover, boundary sample points included (marked covered as those of a
// triangle are; a vector takes both components of that corner).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "geometry/grid_coverage.h"
#include "outputs/grid_work.h"

struct Mesh;
struct Options;
struct Dataset;
struct OutputGrid;

// Fills grid.value (and grid.valueY when isVector), marks grid.inside. Coordinates are taken relative
// to outputGrid's origin; the sample point of (i, j) is (j * spacingX, i * spacingY).
void gridAssignMeshCells(GridWork& grid, const Mesh& mesh, const Options& options, const Dataset& dataset,
                         const OutputGrid& outputGrid, bool isVector);

// Test seam only (no option reaches it): the cells of one chunk of the walk that fills the grid's column
// blocks at once, so that chunk edges can fall everywhere on a small mesh; 0 returns to the program's own.
void gridAssignForceChunkCells(int n);

// What the assignment decides from the geometry alone, kept between calls on the same mesh and grid:
// for every cell triangle the grid cells it covers with their interpolation factors, and for -va the
// nearest corner of every covered sample point. A cell's part is worked out the first time the cell is
// wet; the values and the dry, removed and sign rules are applied afresh on every call. Any change of
// the grid's placement or of the mesh's nodes or cells throws the lot away.
struct GridAssignCache {
  // The key: grid placement and a digest of the node coordinates and cell node lists.
  bool keyed = false;
  int nRows = 0, nCols = 0, nNodes = 0, nCells = 0;
  double originX = 0.0, originY = 0.0, spacingX = 0.0, spacingY = 0.0;
  std::uint64_t meshDigest = 0;

  // Cell m's triangles t = 0..count-1 (1, 4 or 16 by its node count) cover the entries
  // [bounds[triFirst[m] + t], bounds[triFirst[m] + t + 1]); kNone until the cell is worked out.
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  // Entries made by resizing are left unwritten (the threads that fill them make their pages), and the
  // memory comes in small pages: these arrays end anywhere, where a huge page would be partly unused.
  template <class T>
  struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept { std::allocator<T>().deallocate(p, n); }
    template <class U>
    void construct(U*) noexcept {}
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept {
      return true;
    }
  };
  template <class T>
  using Array = std::vector<T, Allocator<T>>;

  Array<std::uint32_t> triFirst;
  Array<std::uint32_t> bounds;
  Array<std::uint32_t> cellIndex;  // array position of the grid cell
  Array<float> factor1;            // interpolation factors there (NaN: no value found)
  Array<float> factor2;
  // -va: the sample points cell m holds, [nearFirst[m], nearEnd[m]), and their nearest corners.
  std::vector<std::uint32_t> nearFirst;
  std::vector<std::uint32_t> nearEnd;
  std::vector<std::uint32_t> nearIndex;
  std::vector<std::uint8_t> nearCorner;

  // The bytes the kept arrays may take (the regular-grid writer leaves them what its grid does not need
  // of the machine's memory): growing past it throws std::bad_alloc, and the step goes without them.
  std::uint64_t byteBudget = UINT64_MAX;

  void clear();
  // Whether what is kept was worked out for a grid placed as outputGrid is (true when nothing is kept).
  bool placedAs(const OutputGrid& outputGrid) const;
  // The bytes the kept arrays hold, room reserved ahead included.
  std::uint64_t bytes() const;
};

// The same as above, reusing (and filling) what cache holds for this mesh and grid. The grid values are
// those of the uncached call, bit for bit.
void gridAssignMeshCells(GridWork& grid, const Mesh& mesh, const Options& options, const Dataset& dataset,
                         const OutputGrid& outputGrid, bool isVector, GridAssignCache& cache);
