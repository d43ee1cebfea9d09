// The work arrays of one regular-grid call: the value of each grid cell (and the second vector
// component), the flag of cells that a cell triangle covered, and the crossing-count scratch of the
// polygon coverage routine. Cell (i, j) is row i = 1..nRows from the south and column j = 1..nCols
// from the west; the arrays are stored column by column with the row index first, the layout that
// the coverage routine works on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/big_array.h"
#include "foundation/thread_pool.h"
#include "platform/os.h"

struct GridWork {
  int nRows = 0;
  int nCols = 0;
  // Fresh zero memory (foundation/big_array.h): pages are made where a cell is first written, by the
  // thread that writes it, and nothing is zero-filled only to be written again.
  BigArray<float> value;         // cell value, or the x component of a vector
  BigArray<float> valueY;        // y component; empty unless the dataset is a vector dataset
  BigArray<std::int8_t> inside;  // 1 once a cell triangle has covered the cell's sample point
  BigArray<std::int8_t> cross;   // crossing counts, scratch of the coverage routine

  std::size_t index(int i, int j) const {
    return static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(nRows) + static_cast<std::size_t>(i - 1);
  }
  float& at(int i, int j) { return value[index(i, j)]; }
  float at(int i, int j) const { return value[index(i, j)]; }
  float& atY(int i, int j) { return valueY[index(i, j)]; }
  float atY(int i, int j) const { return valueY[index(i, j)]; }
  bool covered(int i, int j) const { return inside[index(i, j)] != 0; }

  // Sizes the arrays for rows x cols cells (valueY too when withY): values start at fill, every other
  // entry at 0. Throws std::bad_alloc when the memory is not there, or when the cell count is more than
  // the address space can hold (a 32-bit size would wrap around); the caller reports it.
  void allocate(int rows, int cols, bool withY, float fill = 0.0f) {
    const std::uint64_t cells = static_cast<std::uint64_t>(rows > 0 ? rows : 0) * static_cast<std::uint64_t>(cols > 0 ? cols : 0);
    if (!osArrayFits(cells, sizeof(float))) throw std::bad_alloc();
    nRows = rows;
    nCols = cols;
    const std::size_t n = static_cast<std::size_t>(cells);
    bigArrayFresh(value, n);
    // Fresh memory is 0 already; another fill is written at once on the pool's threads, which make the
    // pages as they go.
    if (n > 0 && (fill != 0.0f || std::signbit(fill))) {
      poolRunParts(n, static_cast<std::size_t>(poolThreads()) * 4, [&](std::size_t, std::size_t first, std::size_t last) {
        std::fill(value.begin() + static_cast<std::ptrdiff_t>(first), value.begin() + static_cast<std::ptrdiff_t>(last),
                  fill);
      });
    }
    bigArrayFresh(inside, n);
    bigArrayFresh(cross, n);
    bigArrayFresh(valueY, withY ? n : 0);
  }
  void release() {
    bigArrayFresh(value, 0);
    bigArrayFresh(valueY, 0);
    bigArrayFresh(inside, 0);
    bigArrayFresh(cross, 0);
    nRows = nCols = 0;
  }
};
