#include "foundation/line_blocks.h"

#include <algorithm>
#include <utility>

#include "foundation/big_array.h"
#include "foundation/thread_pool.h"
#include "foundation/unit_file.h"

namespace {

constexpr std::size_t kBlockBytes = std::size_t{4} << 20;
constexpr std::size_t kMaxPieces = 64;

std::size_t forcedBlockBytes = 0;
std::size_t forcedPieces = 0;

// A buffer of fresh memory, given back to the system when freed (a buffer from the C heap of this size
// would stay in the process after the read).
struct Buffer {
  BigArray<char> bytes;
  std::size_t capacity = 0;
  explicit Buffer(std::size_t n) : capacity(n) { bigArrayFresh(bytes, n); }
  char* data() { return bytes.data(); }
  // Grows to n bytes, keeping the first kept bytes.
  void grow(std::size_t n, std::size_t kept) {
    BigArray<char> bigger;
    bigArrayFresh(bigger, n);
    if (kept > 0) std::memcpy(bigger.data(), bytes.data(), kept);
    bytes.swap(bigger);
    capacity = n;
  }
};

// Cuts text (whole lines) into count pieces of about equal size, each starting at a line start.
void cutPieces(std::string_view text, std::vector<std::string_view>& pieces) {
  const std::size_t count = pieces.size();
  std::size_t from = 0;
  for (std::size_t k = 0; k < count; ++k) {
    std::size_t to = text.size();
    if (k + 1 < count) {
      const std::size_t nominal = text.size() * (k + 1) / count;
      if (nominal <= from) {
        to = from;
      } else {
        // The first line start at or after nominal: just after the line end at or after nominal - 1.
        const std::size_t nl = text.find('\n', nominal - 1);
        to = nl == std::string_view::npos ? text.size() : nl + 1;
      }
    }
    pieces[k] = text.substr(from, to - from);
    from = to;
  }
}

}  // namespace

void lineBlocksForceSizes(std::size_t blockBytes, std::size_t pieces) {
  forcedBlockBytes = blockBytes;
  forcedPieces = pieces;
}

std::size_t lineBlockPieces() {
  if (forcedPieces > 0) return forcedPieces;
  return std::min(kMaxPieces, std::size_t{4} * static_cast<std::size_t>(std::max(1, poolThreads())));
}

void forEachLineBlock(UnitFile& f, const std::function<void(std::size_t, std::string_view)>& piece,
                      const std::function<bool(const std::vector<std::string_view>&)>& block) {
  const std::size_t pieceCount = lineBlockPieces();
  // A block is read in parts at once: one thread alone copies from the file cache slower than the
  // others parse.
  const std::size_t readers = std::min(pieceCount, static_cast<std::size_t>(std::max(1, poolThreads())));
  const std::size_t blockBytes = forcedBlockBytes > 0 ? forcedBlockBytes : kBlockBytes;
  Buffer current(blockBytes), next(blockBytes);
  std::vector<std::string_view> pieces(pieceCount);
  std::vector<std::size_t> got(readers);
  std::uint64_t offset = f.tell();  // the file offset of the first byte not yet in a buffer

  // Part r of the n bytes read into to (run as a pool piece), and the bytes read before the first part
  // that came short: a short part is the end of the file.
  auto readPart = [&](char* to, std::size_t n, std::size_t r) {
    const std::size_t from = poolPartStart(n, readers, r), until = poolPartStart(n, readers, r + 1);
    got[r] = f.readAt(offset + from, to + from, until - from);
  };
  auto partsRead = [&](std::size_t n) {
    std::size_t valid = 0;
    for (std::size_t r = 0; r < readers; ++r) {
      const std::size_t part = poolPartStart(n, readers, r + 1) - poolPartStart(n, readers, r);
      valid += got[r];
      if (got[r] < part) break;
    }
    return valid;
  };

  poolRun(readers, [&](std::size_t r) { readPart(current.data(), current.capacity, r); });
  std::size_t length = partsRead(current.capacity);
  bool atEnd = length < current.capacity;
  offset += length;
  for (;;) {
    // The block's whole lines: up to its last line end, or everything once the file has ended.
    std::size_t whole = length;
    if (!atEnd) {
      const std::size_t nl = std::string_view(current.data(), length).rfind('\n');
      if (nl == std::string_view::npos) {
        // One line longer than the buffer: both buffers grow to hold it.
        const std::size_t want = current.capacity * 2;
        current.grow(want, length);
        next.grow(want, 0);
        const std::size_t more = f.readAt(offset, current.data() + length, want - length);
        atEnd = more < want - length;
        length += more;
        offset += more;
        continue;
      }
      whole = nl + 1;
    }
    if (whole == 0) break;

    // The start of a line cut by the block's end goes ahead of the next block's bytes.
    const std::size_t rest = length - whole;
    if (rest > 0) std::memcpy(next.data(), current.data() + whole, rest);
    cutPieces(std::string_view(current.data(), whole), pieces);
    const bool readAhead = !atEnd;
    const std::size_t want = next.capacity - rest;
    poolRun(pieceCount + (readAhead ? readers : 0), [&](std::size_t k) {
      if (k < pieceCount)
        piece(k, pieces[k]);
      else
        readPart(next.data() + rest, want, k - pieceCount);
    });
    if (!block(pieces)) {
      offset -= rest;
      break;
    }
    if (!readAhead) break;
    const std::size_t valid = partsRead(want);
    atEnd = valid < want;
    length = rest + valid;
    offset += valid;
    std::swap(current, next);
  }
  f.seek(offset);  // the stream goes on after the lines handed out
}
