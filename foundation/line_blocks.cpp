#include "foundation/line_blocks.h"

#include <algorithm>
#include <memory>

#include "foundation/thread_pool.h"
#include "foundation/unit_file.h"

namespace {

constexpr std::size_t kBlockBytes = std::size_t{4} << 20;
constexpr std::size_t kMaxPieces = 64;

std::size_t forcedBlockBytes = 0;
std::size_t forcedPieces = 0;

// A buffer whose bytes are always written before they are read: not zero-filled.
struct Buffer {
  std::unique_ptr<char[]> bytes;
  std::size_t capacity = 0;
  explicit Buffer(std::size_t n) : bytes(new char[n]), capacity(n) {}
  char* data() { return bytes.get(); }
  // Grows to n bytes, keeping the first kept bytes.
  void grow(std::size_t n, std::size_t kept) {
    std::unique_ptr<char[]> bigger(new char[n]);
    if (kept > 0) std::memcpy(bigger.get(), bytes.get(), kept);
    bytes = std::move(bigger);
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
  const std::size_t blockBytes = forcedBlockBytes > 0 ? forcedBlockBytes : kBlockBytes;
  Buffer current(blockBytes), next(blockBytes);
  std::vector<std::string_view> pieces(pieceCount);

  std::size_t length = f.readSome(current.data(), current.capacity);
  bool atEnd = length < current.capacity;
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
        const std::size_t got = f.readSome(current.data() + length, want - length);
        atEnd = got < want - length;
        length += got;
        continue;
      }
      whole = nl + 1;
    }
    if (whole == 0) return;

    // The start of a line cut by the block's end goes ahead of the next block's bytes.
    const std::size_t rest = length - whole;
    if (rest > 0) std::memcpy(next.data(), current.data() + whole, rest);
    cutPieces(std::string_view(current.data(), whole), pieces);
    const bool readAhead = !atEnd;
    std::size_t got = 0;
    poolRun(pieceCount + (readAhead ? 1 : 0), [&](std::size_t k) {
      if (k < pieceCount)
        piece(k, pieces[k]);
      else
        got = f.readSome(next.data() + rest, next.capacity - rest);
    });
    if (!block(pieces) || !readAhead) return;
    atEnd = got < next.capacity - rest;
    length = rest + got;
    std::swap(current, next);
  }
}
