// Text to numbers, independent of the locale: the one reader of free-form (list-directed) values and of
// fixed-field numbers in the program.
//
// Free form: blanks (blank, TAB, CR, LF) and at most one comma separate values; a comma where a value
// should start leaves a null value, which keeps the target's value. A value in quotes (' or ") runs to
// the matching quote and may hold blanks and commas; a doubled quote inside stands for one. An unquoted
// value ends at a blank or comma and, where the caller asks for it, at a slash, which also ends every
// value after it (they are null). Integers are 32-bit (or 8-bit) with an optional sign; reals take the
// forms 5, 5., .5, +5, 5e-1, 5E+1, 5d-1, 1.0D2 and 2.5-1 (an exponent sign without its letter), each
// rounded once to the precision of its target. A real too large for its target is not a number; one
// too small for it reads as zero.
//
// Fixed field: the whole field is the number and blanks inside it are ignored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace freeform {
// Character classes of the free-form scanner.
inline constexpr unsigned char kBlank = 1;
inline constexpr unsigned char kComma = 2;
inline constexpr unsigned char kSlash = 4;
inline constexpr unsigned char kQuote = 8;
struct CharClasses {
  unsigned char c[256] = {};
  constexpr CharClasses() {
    c[static_cast<unsigned char>(' ')] = kBlank;
    c[static_cast<unsigned char>('\t')] = kBlank;
    c[static_cast<unsigned char>('\r')] = kBlank;
    c[static_cast<unsigned char>('\n')] = kBlank;
    c[static_cast<unsigned char>(',')] = kComma;
    c[static_cast<unsigned char>('/')] = kSlash;
    c[static_cast<unsigned char>('\'')] = kQuote;
    c[static_cast<unsigned char>('"')] = kQuote;
  }
};
inline constexpr CharClasses kClasses;
inline unsigned char classOf(char c) { return kClasses.c[static_cast<unsigned char>(c)]; }
}  // namespace freeform

// Free-form fields of one text, read in order.
class FreeFields {
 public:
  // slashEnds: a slash ends the values (the rule of typed answers and option values); model files
  // (.2dm lines) keep a slash inside a word.
  explicit FreeFields(std::string_view text, bool slashEnds = false)
      : p_(text.data()), end_(text.data() + text.size()), endMask_(slashEnds ? 7 : 3) {}

  // Each read: Ok (value set), Null (empty field, or after a slash: value kept), End (no field left:
  // value kept), Bad (the field does not read as the type: value kept).
  enum class Result { Ok, Null, End, Bad };

  Result readInt(int& v) {
    unsigned x;
    if (!plainUnsigned(9, 999999999, x)) return readIntGeneral(v);
    v = static_cast<int>(x);
    return Result::Ok;
  }
  Result readInt8(std::int8_t& v) {
    unsigned x;
    if (!plainUnsigned(3, 127, x)) return readInt8General(v);
    v = static_cast<std::int8_t>(x);
    return Result::Ok;
  }
  Result readFloat(float& v);
  Result readDouble(double& v);
  Result readWord(std::string& v);

 private:
  // The next field (Ok, Null or End); quoted is set for a quoted word, whose text is in unquoted_.
  Result next(std::string_view& field, bool& quoted);
  // Steps over the separator after a field: blanks and at most one comma.
  void skipSeparator();
  const char* fieldStart();
  template <typename T>
  Result readReal(T& v);
  Result readInteger(long long low, long long high, long long& v);
  Result readIntGeneral(int& v);
  Result readInt8General(std::int8_t& v);

  // The field of most model-file lines, read in one pass: an unsigned whole number of at most maxDigits
  // digits and at most maxValue, ended by a separator. On success the field and its separator are
  // passed; otherwise nothing moves and the field takes the general way.
  bool plainUnsigned(long maxDigits, unsigned maxValue, unsigned& x) {
    using namespace freeform;
    const char* p = p_;
    while (p < end_ && (classOf(*p) & kBlank)) ++p;
    const char* d = p;
    const char* limit = end_ - p > maxDigits ? p + maxDigits : end_;
    x = 0;
    for (unsigned k; p < limit && (k = static_cast<unsigned char>(*p) - unsigned{'0'}) < 10; ++p) x = x * 10 + k;
    if (p == d || x > maxValue || slashed_ || (p < end_ && !(classOf(*p) & endMask_))) return false;
    while (p < end_ && (classOf(*p) & kBlank)) ++p;
    if (p < end_ && *p == ',') ++p;
    p_ = p;
    return true;
  }

  const char* p_;
  const char* end_;
  unsigned char endMask_;  // character classes that end an unquoted value (blank, comma, maybe slash)
  bool slashed_ = false;
  std::string unquoted_;
};

// The first value of a text, read free-form with the slash rule (option values, typed answers,
// message numbers).
enum class FreeRead {
  Ok,         // a value was read
  NoValue,    // the text begins with a comma or slash: no value, the target keeps its value
  EndOfData,  // nothing but blanks
  Error,      // the first item is not a value of the type asked for
};

FreeRead readFreeInt(std::string_view text, int& value);
FreeRead readFreeReal(std::string_view text, float& value);
FreeRead readFreeReal(std::string_view text, double& value);
FreeRead readFreeText(std::string_view text, std::string& value);
// Reads count real values; false when fewer than count numbers stand there (a null value counts as
// missing) or an item is not a number.
bool readFreeReals(std::string_view text, int count, std::vector<double>& values);

// Fixed-field integer (an optional sign and digits); a field of blanks reads as 0.
bool readFieldInteger(std::string_view field, std::int32_t& v);
// Fixed-field real in the forms of the free-form reals; a field of blanks is false here, since a
// caller that reads a value needs one. The target is left unchanged when false.
bool readFieldReal(std::string_view field, double& v);
bool readFieldReal(std::string_view field, float& v);
