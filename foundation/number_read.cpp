// Free-form and fixed-field number reading (rules in number_read.h). The .2dm reader sends millions of
// fields through here, so the common forms (plain integers, plain decimals with few digits) are read in
// one pass over their characters; anything else goes through std::from_chars, which rounds correctly.
#include "foundation/number_read.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

using namespace freeform;

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An optional sign and digits, nothing else; the value saturates far beyond 32 bits, so a caller's
// range test refuses any overflow.
bool parseInteger(const char* b, const char* e, long long& v) {
  bool negative = false;
  if (b < e && (*b == '+' || *b == '-')) negative = *b++ == '-';
  if (b == e) return false;
  long long x = 0;
  constexpr long long kCap = 100000000000000000LL;  // 1e17: x * 10 + 9 stays clear of overflow
  for (; b < e; ++b) {
    if (!isDigit(*b)) return false;
    if (x < kCap) x = x * 10 + (*b - '0');
  }
  v = negative ? -x : x;
  return true;
}

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;

// The double nearest to m * 10^s when one IEEE operation on exact operands gives it.
inline bool exactScaled(std::uint64_t m, int s, double& d) {
  if (m > kExactLimit || s < -22 || s > 22) return false;
  double x = static_cast<double>(m);
  d = s >= 0 ? x * kPow10[s] : x / kPow10[-s];
  return true;
}

// The float nearest to the decimal whose nearest double is d: converting d is exact rounding unless d
// lies exactly halfway between two floats, where the first rounding may have hidden the side.
inline bool floatFromNearestDouble(double d, float& f) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  constexpr std::uint64_t kLow = (std::uint64_t{1} << 29) - 1;  // bits below a float's last place
  if ((bits & kLow) == (std::uint64_t{1} << 28)) return false;
  f = static_cast<float>(d);
  return true;
}

template <typename T>
bool fromNearestDouble(double d, T& v) {
  if constexpr (std::is_same_v<T, float>) {
    return floatFromNearestDouble(d, v);
  } else {
    v = d;
    return true;
  }
}

// A real: [sign] digits [. digits] [(e|E|d|D)[sign] digits | sign digits], at least one mantissa digit
// and, once an exponent is begun, at least one exponent digit. The target is left unchanged when false.
template <typename T>
bool parseReal(const char* b, const char* e, T& v) {
  const char* const begin = b;
  bool negative = false;
  if (b < e && (*b == '+' || *b == '-')) negative = *b++ == '-';
  const char* mantissa = b;
  std::uint64_t m = 0;
  int significant = 0;   // digits taken into m, leading zeros not counted
  int fraction = 0;      // digits after the point
  int leadingZeros = 0;  // zeros after the point before the first non-zero digit (integer part 0)
  int intDigits = 0;     // significant digits before the point
  int digits = 0;
  for (; b < e && isDigit(*b); ++b, ++digits) {
    if (m == 0 && *b == '0') continue;
    if (significant < 19) m = m * 10 + static_cast<std::uint64_t>(*b - '0');
    ++significant;
    ++intDigits;
  }
  const char* mantissaEnd = b;
  if (b < e && *b == '.') {
    ++b;
    for (; b < e && isDigit(*b); ++b, ++digits) {
      ++fraction;
      if (m == 0 && *b == '0') {
        ++leadingZeros;
        continue;
      }
      if (significant < 19) m = m * 10 + static_cast<std::uint64_t>(*b - '0');
      ++significant;
    }
    mantissaEnd = b;
  }
  if (digits == 0) return false;
  int exponent = 0;
  bool exponentNegative = false;
  const char* exponentDigits = e;
  if (b < e) {
    char c = *b;
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D') {
      ++b;
      if (b < e && (*b == '+' || *b == '-')) exponentNegative = *b++ == '-';
    } else if (c == '+' || c == '-') {
      exponentNegative = c == '-';
      ++b;
    } else {
      return false;
    }
    exponentDigits = b;
    if (b == e) return false;
    for (; b < e; ++b) {
      if (!isDigit(*b)) return false;
      if (exponent < 100000) exponent = exponent * 10 + (*b - '0');
    }
    if (exponentNegative) exponent = -exponent;
  }
  if (m == 0) {  // every digit is zero
    v = negative ? -T(0) : T(0);
    return true;
  }
  // Fast path: at most 19 significant digits scaled by a power of ten that a double holds exactly.
  if (significant <= 19) {
    double d;
    // Every digit went into m, so the value is m * 10^(exponent - digits after the point).
    if (exactScaled(m, exponent - fraction, d)) {
      T r;
      if (fromNearestDouble(negative ? -d : d, r)) {
        v = r;
        return true;
      }
    }
  }
  // General path: the text rewritten for from_chars ("-", mantissa, "e", exponent).
  std::string buf;
  buf.reserve(static_cast<std::size_t>(e - begin) + 2);
  if (negative) buf += '-';
  buf.append(mantissa, mantissaEnd);
  if (exponentDigits != e) {
    buf += 'e';
    if (exponentNegative) buf += '-';
    buf.append(exponentDigits, e);
  }
  T r{};
  auto res = std::from_chars(buf.data(), buf.data() + buf.size(), r, std::chars_format::general);
  if (res.ptr != buf.data() + buf.size()) return false;
  if (res.ec == std::errc::result_out_of_range) {
    // Too small for the target reads as zero; too large is not a number. The decimal exponent of the
    // first significant digit tells the two apart.
    int magnitude = exponent + (intDigits > 0 ? intDigits - 1 : -leadingZeros - 1);
    if (magnitude >= 0) return false;
    v = negative ? -T(0) : T(0);
    return true;
  }
  if (res.ec != std::errc()) return false;
  v = r;
  return true;
}

template <typename T>
bool parseReal(std::string_view s, T& v) {
  return parseReal(s.data(), s.data() + s.size(), v);
}

// The common field of model files in one pass: a plain decimal "[sign]digits[.digits]" of at most 19
// digits starting at p and ended by e or a character of the classes in mask. On success v holds its
// correctly rounded value and q the end of the field; otherwise nothing is changed and the field goes
// the general way.
template <typename T>
inline bool plainDecimal(const char* p, const char* e, unsigned char mask, const char*& q, T& v) {
  bool negative = false;
  if (p < e && (*p == '-' || *p == '+')) negative = *p++ == '-';
  std::uint64_t m = 0;  // wraps only past 19 digits, which are refused below
  const char* d0 = p;
  for (unsigned d; p < e && (d = static_cast<unsigned char>(*p) - unsigned{'0'}) < 10; ++p) m = m * 10 + d;
  int digits = static_cast<int>(p - d0);
  int fraction = 0;
  if (p < e && *p == '.') {
    const char* f0 = ++p;
    for (unsigned d; p < e && (d = static_cast<unsigned char>(*p) - unsigned{'0'}) < 10; ++p) m = m * 10 + d;
    fraction = static_cast<int>(p - f0);
    digits += fraction;
  }
  if (digits == 0 || digits > 19) return false;
  if (p < e && !(classOf(*p) & mask)) return false;
  if (m == 0) {
    v = negative ? -T(0) : T(0);
  } else {
    double d;
    T r;
    if (!exactScaled(m, -fraction, d) || !fromNearestDouble(negative ? -d : d, r)) return false;
    v = r;
  }
  q = p;
  return true;
}

// A plain integer "[sign]digits" of at most 18 digits ended by e or a character of the classes in
// mask, within [low, high].
inline bool plainInteger(const char* p, const char* e, unsigned char mask, long long low, long long high,
                         const char*& q, long long& v) {
  bool negative = false;
  if (p < e && (*p == '-' || *p == '+')) negative = *p++ == '-';
  const char* d0 = p;
  const char* limit = e - p > 18 ? p + 18 : e;
  long long x = 0;
  for (unsigned d; p < limit && (d = static_cast<unsigned char>(*p) - unsigned{'0'}) < 10; ++p) x = x * 10 + d;
  if (p == d0 || (p < e && !(classOf(*p) & mask))) return false;
  if (negative) x = -x;
  if (x < low || x > high) return false;
  v = x;
  q = p;
  return true;
}

FreeRead toFreeRead(FreeFields::Result r) {
  switch (r) {
    case FreeFields::Result::Ok:
      return FreeRead::Ok;
    case FreeFields::Result::Null:
      return FreeRead::NoValue;
    case FreeFields::Result::End:
      return FreeRead::EndOfData;
    case FreeFields::Result::Bad:
      break;
  }
  return FreeRead::Error;
}

std::string withoutBlanks(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

}  // namespace

void FreeFields::skipSeparator() {
  const char* p = p_;
  while (p < end_ && (classOf(*p) & kBlank)) ++p;
  if (p < end_ && *p == ',') ++p;
  p_ = p;
}

// Moves over the blanks before a field.
inline const char* FreeFields::fieldStart() {
  const char* p = p_;
  while (p < end_ && (classOf(*p) & kBlank)) ++p;
  return p_ = p;
}

FreeFields::Result FreeFields::next(std::string_view& field, bool& quoted) {
  quoted = false;
  if (slashed_) return Result::Null;
  if (fieldStart() >= end_) return Result::End;
  char c = *p_;
  if (c == ',') {  // a comma where a field should start: an empty field
    ++p_;
    return Result::Null;
  }
  if (classOf(c) & endMask_ & kSlash) {
    slashed_ = true;
    return Result::Null;
  }
  if (classOf(c) & kQuote) {
    quoted = true;
    unquoted_.clear();
    ++p_;
    while (p_ < end_) {
      char d = *p_++;
      if (d == c) {
        if (p_ < end_ && *p_ == c) {
          unquoted_.push_back(c);
          ++p_;
          continue;
        }
        break;
      }
      unquoted_.push_back(d);
    }
    field = unquoted_;
  } else {
    const char* start = p_;
    while (p_ < end_ && !(classOf(*p_) & endMask_)) ++p_;
    field = std::string_view(start, static_cast<std::size_t>(p_ - start));
  }
  skipSeparator();
  return Result::Ok;
}

inline FreeFields::Result FreeFields::readInteger(long long low, long long high, long long& v) {
  const char* q;
  if (!slashed_ && plainInteger(fieldStart(), end_, endMask_, low, high, q, v)) {
    p_ = q;
    skipSeparator();
    return Result::Ok;
  }
  std::string_view f;
  bool quoted;
  Result r = next(f, quoted);
  if (r != Result::Ok) return r;
  long long x;
  if (quoted || !parseInteger(f.data(), f.data() + f.size(), x) || x < low || x > high) return Result::Bad;
  v = x;
  return Result::Ok;
}

FreeFields::Result FreeFields::readIntGeneral(int& v) {
  long long x;
  Result r = readInteger(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), x);
  if (r == Result::Ok) v = static_cast<int>(x);
  return r;
}

FreeFields::Result FreeFields::readInt8General(std::int8_t& v) {
  long long x;
  Result r = readInteger(-128, 127, x);
  if (r == Result::Ok) v = static_cast<std::int8_t>(x);
  return r;
}

template <typename T>
inline FreeFields::Result FreeFields::readReal(T& v) {
  const char* q;
  if (!slashed_ && plainDecimal(fieldStart(), end_, endMask_, q, v)) {
    p_ = q;
    skipSeparator();
    return Result::Ok;
  }
  std::string_view f;
  bool quoted;
  Result r = next(f, quoted);
  if (r != Result::Ok) return r;
  if (quoted || !parseReal(f, v)) return Result::Bad;
  return Result::Ok;
}

FreeFields::Result FreeFields::readFloat(float& v) { return readReal(v); }
FreeFields::Result FreeFields::readDouble(double& v) { return readReal(v); }

FreeFields::Result FreeFields::readWord(std::string& v) {
  std::string_view f;
  bool quoted;
  Result r = next(f, quoted);
  if (r != Result::Ok) return r;
  v.assign(f);
  return Result::Ok;
}

FreeRead readFreeInt(std::string_view text, int& value) { return toFreeRead(FreeFields(text, true).readInt(value)); }

FreeRead readFreeReal(std::string_view text, float& value) {
  return toFreeRead(FreeFields(text, true).readFloat(value));
}

FreeRead readFreeReal(std::string_view text, double& value) {
  return toFreeRead(FreeFields(text, true).readDouble(value));
}

FreeRead readFreeText(std::string_view text, std::string& value) {
  return toFreeRead(FreeFields(text, true).readWord(value));
}

bool readFreeReals(std::string_view text, int count, std::vector<double>& values) {
  values.clear();
  FreeFields ff(text, true);
  for (int k = 0; k < count; ++k) {
    double v = 0.0;
    if (ff.readDouble(v) != FreeFields::Result::Ok) return false;
    values.push_back(v);
  }
  return true;
}

bool readFieldInteger(std::string_view field, std::int32_t& v) {
  std::string t = withoutBlanks(field);
  if (t.empty()) {
    v = 0;
    return true;
  }
  long long x;
  if (!parseInteger(t.data(), t.data() + t.size(), x) || x < std::numeric_limits<std::int32_t>::min() ||
      x > std::numeric_limits<std::int32_t>::max())
    return false;
  v = static_cast<std::int32_t>(x);
  return true;
}

bool readFieldReal(std::string_view field, double& v) { return parseReal(std::string_view(withoutBlanks(field)), v); }

bool readFieldReal(std::string_view field, float& v) { return parseReal(std::string_view(withoutBlanks(field)), v); }
