/*
 * Reads the fields of a line one at a time, separated by blanks or one comma. Each typed reader
 * asks next for the field, then converts it with from_chars; reals first go through normaliseReal
 * so that Fortran-style forms read. The End, Null, Bad and Ok results let a caller tell a missing
 * field from an empty one or an unreadable one, and the target keeps its value in every case but
 * Ok.
 */
#include "inputs/free_fields.h"

#include <charconv>
#include <limits>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A real field in a form that from_chars takes, written to out (capacity cap): no leading "+", "D"
// exponent as "E", and the exponent letter supplied when the field writes "1.0+02" (sign right after
// the digits). False when the field is not a real or does not fit.
bool normaliseReal(std::string_view f, char* out, std::size_t cap, std::size_t& n) {
  n = 0;
  auto put = [&](char c) {
    if (n >= cap) return false;
    out[n++] = c;
    return true;
  };
  if (f.empty()) return false;
  std::size_t i = 0;
  // from_chars refuses a leading '+', so it is dropped; a '-' is copied.
  if (f[0] == '+') {
    i = 1;
  } else if (f[0] == '-') {
    put('-');
    i = 1;
  }
  bool digits = false;
  bool exponent = false;
  for (; i < f.size(); ++i) {
    char c = f[i];
    bool ok;
    if (c >= '0' && c <= '9') {
      if (!exponent) digits = true;
      ok = put(c);
    } else if (c == '.' && !exponent) {
      ok = put(c);
    } else if ((c == 'e' || c == 'E' || c == 'd' || c == 'D') && !exponent && digits) {
      exponent = true;
      ok = put('e');
      if (i + 1 < f.size() && (f[i + 1] == '+' || f[i + 1] == '-')) {
        if (f[i + 1] == '-') ok = ok && put('-');
        ++i;
      }
    } else if ((c == '+' || c == '-') && digits && !exponent) {
      exponent = true;
      ok = put('e');
      if (c == '-') ok = ok && put('-');
    } else {
      return false;
    }
    if (!ok) return false;
  }
  // Only mantissa digits count, so ".", "-" or a field that starts with its exponent is refused.
  return digits;
}

template <typename T>
bool parseReal(std::string_view f, T& v) {
  char buf[128];
  std::size_t n = 0;
  if (!normaliseReal(f, buf, sizeof buf, n)) return false;
  if (n > 0 && buf[n - 1] == 'e') return false;  // "1.0E" has no exponent digits
  T r{};
  auto [p, ec] = std::from_chars(buf, buf + n, r, std::chars_format::general);
  // from_chars must take the whole buffer: "1.2.3" passes normaliseReal but stops at the second
  // '.', so it is refused.
  if (ec != std::errc() || p != buf + n) return false;
  v = r;
  return true;
}

bool parseLong(std::string_view f, long long& v) {
  // Integer from_chars takes no '+', so one is stripped first.
  if (!f.empty() && f[0] == '+') f.remove_prefix(1);
  if (f.empty()) return false;
  long long r = 0;
  auto [p, ec] = std::from_chars(f.data(), f.data() + f.size(), r);
  if (ec != std::errc() || p != f.data() + f.size()) return false;
  v = r;
  return true;
}

}  // namespace

bool FreeFields::next(std::string_view& field, bool& null, bool& quoted) {
  null = false;
  quoted = false;
  while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
  if (pos_ >= text_.size()) return false;
  if (text_[pos_] == ',') {  // a comma where a field should start: an empty field
    ++pos_;
    null = true;
    field = {};
    return true;
  }
  char q = text_[pos_];
  // In a quoted field a doubled quote stands for one ('it''s' gives it's). An unclosed quote runs
  // to the end of the text. The field views unquoted_, so it holds only until the next call.
  if (q == '"' || q == '\'') {
    quoted = true;
    unquoted_.clear();
    ++pos_;
    while (pos_ < text_.size()) {
      char c = text_[pos_++];
      if (c == q) {
        if (pos_ < text_.size() && text_[pos_] == q) {
          unquoted_.push_back(q);
          ++pos_;
          continue;
        }
        break;
      }
      unquoted_.push_back(c);
    }
    field = unquoted_;
  } else {
    std::size_t start = pos_;
    while (pos_ < text_.size() && !isBlank(text_[pos_]) && text_[pos_] != ',') ++pos_;
    field = text_.substr(start, pos_ - start);
  }
  // The separator after the field: blanks and at most one comma.
  while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
  // Taking at most one comma here is what makes "1,,2" read as 1, a null field, then 2, while "1,
  // 2" gives no null.
  if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
  return true;
}

FreeFields::Result FreeFields::readInt(int& v) {
  std::string_view f;
  bool null, quoted;
  if (!next(f, null, quoted)) return Result::End;
  if (null) return Result::Null;
  long long r;
  // A quoted number is Bad. The range is checked on the long long before it is narrowed to int.
  if (quoted || !parseLong(f, r) || r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
    return Result::Bad;
  v = static_cast<int>(r);
  return Result::Ok;
}

FreeFields::Result FreeFields::readInt8(std::int8_t& v) {
  std::string_view f;
  bool null, quoted;
  if (!next(f, null, quoted)) return Result::End;
  if (null) return Result::Null;
  long long r;
  if (quoted || !parseLong(f, r) || r < -128 || r > 127) return Result::Bad;
  v = static_cast<std::int8_t>(r);
  return Result::Ok;
}

FreeFields::Result FreeFields::readFloat(float& v) {
  std::string_view f;
  bool null, quoted;
  if (!next(f, null, quoted)) return Result::End;
  if (null) return Result::Null;
  if (quoted || !parseReal(f, v)) return Result::Bad;
  return Result::Ok;
}

FreeFields::Result FreeFields::readDouble(double& v) {
  std::string_view f;
  bool null, quoted;
  if (!next(f, null, quoted)) return Result::End;
  if (null) return Result::Null;
  if (quoted || !parseReal(f, v)) return Result::Bad;
  return Result::Ok;
}

FreeFields::Result FreeFields::readWord(std::string& v) {
  std::string_view f;
  bool null, quoted;
  if (!next(f, null, quoted)) return Result::End;
  if (null) return Result::Null;
  // Quoted words are taken too; assign copies the text before the next call reuses unquoted_.
  v.assign(f);
  return Result::Ok;
}
