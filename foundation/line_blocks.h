// Whole lines of a large text file, read in blocks of a few MiB instead of a line at a time. Each block
// is cut at line starts into pieces that run on the thread pool, while further pool pieces read the
// next block into a second buffer; the caller then takes the block's results in file order. The two
// buffers are reused for the whole file; only a line longer than a block makes them grow (to hold it).
//
// Lines are those of UnitFile::readLine: a line ends at "\n", which is dropped with one "\r" before it;
// NUL bytes stay in the line; a last line without a line end is still a line.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

class UnitFile;

// Reads f from its position to its end (where it leaves the stream, or after the last block taken when
// block stops the reading). For each block: piece(k, text) for every piece k (on the pool,
// in any order; text is whole lines, possibly empty), then block(pieces) on the calling thread, with
// the pieces' texts in file order; the texts stay valid until block returns. block returns false to
// stop reading.
void forEachLineBlock(UnitFile& f, const std::function<void(std::size_t, std::string_view)>& piece,
                      const std::function<bool(const std::vector<std::string_view>&)>& block);

// The most pieces a block is cut into: callers size their per-piece results by it.
std::size_t lineBlockPieces();

// Calls each(line) for every line of text (whole lines as forEachLineBlock hands them), its line end
// dropped, until each returns false.
template <class Each>
void forEachLine(std::string_view text, Each&& each) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const char* stop = nl ? nl : end;
    const char* next = nl ? nl + 1 : end;
    if (stop > p && stop[-1] == '\r') --stop;
    if (!each(std::string_view(p, static_cast<std::size_t>(stop - p)))) return;
    p = next;
  }
}

// Test seam only: forces the block size in bytes and the pieces a block is cut into (tiny sizes put
// block and piece edges everywhere in a small file); 0 returns to the defaults.
void lineBlocksForceSizes(std::size_t blockBytes, std::size_t pieces);
