#include "platform/name_case.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "platform/code_pages.h"

namespace {

struct CaseRun {
  std::uint16_t first;
  std::uint16_t count;
  std::uint8_t stride;
  std::int32_t delta;
};

// Runs of letters beyond ASCII whose upper case lies delta from them, every stride-th letter from first.
constexpr CaseRun kRuns[] = {
#include "platform/name_case_table.inc"
};

char32_t upperOf(char32_t cp) {
  if (cp < 0x80) return cp >= 'a' && cp <= 'z' ? cp - 'a' + 'A' : cp;
  if (cp > 0xFFFF) return cp;
  // The last run that starts at or before cp.
  const auto after = std::upper_bound(std::begin(kRuns), std::end(kRuns), cp,
                                      [](char32_t c, const CaseRun& r) { return c < r.first; });
  if (after == std::begin(kRuns)) return cp;
  const CaseRun& r = *std::prev(after);
  const char32_t offset = cp - r.first;
  if (offset % r.stride != 0 || offset / r.stride >= r.count) return cp;
  return static_cast<char32_t>(static_cast<std::int32_t>(cp) + r.delta);
}

}  // namespace

std::string nameCaseKey(std::string_view name) {
  std::string key;
  key.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    char32_t cp = 0;
    const std::size_t len = utf8Sequence(name, i, cp);
    if (len == 0) {
      // 0xFF starts no UTF-8 sequence: such a key equals no key of a well-formed name.
      return "\xFF" + std::string(name);
    }
    utf8Append(key, upperOf(cp));
    i += len;
  }
  return key;
}
