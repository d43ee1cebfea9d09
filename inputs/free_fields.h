// Free-form fields of a text line, read the way the model files are written: numbers or words separated
// by blanks (TABs count as blanks) and at most one comma; two commas with only blanks between them
// leave a null field, which keeps the caller's value. A word that begins with a quote (' or ") runs to
// the matching quote and may hold blanks and commas; a doubled quote inside stands for one quote.
// Numbers are read without the locale: integers as 32-bit (or 8-bit) values, reals as written
// ("5.", ".5", "+1.0E+02", "1.0D2"), each rounded once to the precision of its target.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class FreeFields {
 public:
  explicit FreeFields(std::string_view text) : text_(text) {}

  // Each read: Ok (value set), Null (empty field, value kept), End (no field left: value kept),
  // Bad (the field does not read as the type: value kept).
  enum class Result { Ok, Null, End, Bad };

  Result readInt(int& v);
  Result readInt8(std::int8_t& v);
  Result readFloat(float& v);
  Result readDouble(double& v);
  Result readWord(std::string& v);

 private:
  // The next field; false at the end of the text. null is set for an empty field between commas.
  bool next(std::string_view& field, bool& null, bool& quoted);
  std::string_view text_;
  std::size_t pos_ = 0;
  std::string unquoted_;
};
