#include "gis/text_encoding.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "gis/gis_layers.h"
#include "gis/gis_text.h"
#include "platform/code_pages.h"
#include "platform/os.h"

namespace {

// The whole number text is, or 0 when it is none (or too long to be a code page).
unsigned wholeNumber(std::string_view text) {
  if (text.empty() || text.size() > 6) return 0;
  unsigned n = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  return n;
}

// text without its first prefix.size() characters when it starts with prefix, ignoring case.
bool startsWith(std::string_view text, std::string_view prefix, std::string_view& rest) {
  if (text.size() < prefix.size() || !gisText::sameIgnoringCase(text.substr(0, prefix.size()), prefix)) return false;
  rest = text.substr(prefix.size());
  return true;
}

// ISO-8859-n as the Windows code page 28590 + n, from the part after "8859" ("-1", "_1", "1").
unsigned iso8859(std::string_view part) {
  if (!part.empty() && (part[0] == '-' || part[0] == '_')) part.remove_prefix(1);
  const unsigned n = wholeNumber(part);
  return n >= 1 && n <= 15 ? 28590 + n : kOsTextUndeclared;
}

// The code page of an encoding named in words, in any case: the names GDAL reads from a .cpg (QGIS and
// GDAL write the encoding chosen on saving there by its name), for the encodings a Windows code page
// holds whole. A name that holds a code page's number ("CP1251", "ISO-8859-5") is read by the number.
unsigned encodingNameCodePage(std::string_view name) {
  struct Names {
    unsigned codePage;
    const char* names;  // separated by blanks
  };
  static constexpr Names kNames[] = {
      {kOsTextUtf8, "UTF-8 UTF8"},
      {932, "Shift_JIS Shift-JIS SJIS MS_Kanji csShiftJIS MS932 Windows-31J csWindows31J SJIS-open SJIS-win"},
      // GB2312 (EUC-CN) and EUC-KR are the letters of 936 and 949 that those code pages extend.
      {936, "GBK GB2312 EUC-CN EUCCN CN-GB csGB2312 MS936 GB13000"},
      {949, "EUC-KR EUCKR csEUCKR UHC MSCP949 ks_c_5601-1987"},
      {950, "Big5 Big-5 Big-Five BigFive CN-Big5"},
      {1361, "JOHAB MSCP1361"},
      {1250, "MS-EE"},
      {1251, "MS-CYRL"},
      {1252, "MS-ANSI"},
      {1253, "MS-GREEK"},
      {1254, "MS-TURK"},
      {1255, "MS-HEBR"},
      {1256, "MS-ARAB"},
      {1257, "WINBALTRIM"},
      {874, "TIS-620 TIS620 TIS620-0 TIS620.2529-1 TIS620.2533-0 ISO-IR-166 IBM874"},
      {437, "IBM437 csPC8CodePage437"},
      {775, "IBM775 csPC775Baltic"},
      {850, "IBM850 csPC850Multilingual"},
      {852, "IBM852 csPCP852"},
      {855, "IBM855 csIBM855"},
      {857, "IBM857 csIBM857"},
      {858, "IBM858 csPC858Multilingual"},
      {860, "IBM860 csIBM860"},
      {861, "IBM861 CPIBM861"},
      {862, "IBM862 csPC862LatinHebrew"},
      {863, "IBM863 csIBM863"},
      {864, "IBM864 csIBM864"},
      {865, "IBM865 csIBM865"},
      {866, "IBM866 csIBM866"},
      {869, "IBM869 csIBM869 CP-GR"},
      {20866, "KOI8-R KOI8R csKOI8R"},
      {21866, "KOI8-U KOI8U"},
      {10000, "Macintosh Mac csMacintosh"},
      {10007, "MS-MAC-CYRILLIC MSMACCYRILLIC"},
      {10029, "MAC-CENTRALEUROPE CP1282"},
      {28591, "Latin1 L1 csISOLatin1 ISO-IR-100 CP819 IBM819"},
      {28592, "Latin2 L2 csISOLatin2 ISO-IR-101 CP912 IBM912"},
      {28593, "Latin3 L3 csISOLatin3 ISO-IR-109"},
      {28594, "Latin4 L4 csISOLatin4 ISO-IR-110"},
      {28595, "Cyrillic csISOLatinCyrillic ISO-IR-144 CP915 IBM915"},
      {28596, "Arabic csISOLatinArabic ISO-IR-127 ECMA-114 ASMO-708 CP1089 IBM1089"},
      {28597, "Greek Greek8 csISOLatinGreek ISO-IR-126 ECMA-118 ELOT_928 CP813 IBM813"},
      {28598, "Hebrew csISOLatinHebrew ISO-IR-138 CP916 IBM916"},
      {28599, "Latin5 L5 csISOLatin5 ISO-IR-148 ECMA-128 TS-5881 CP920 IBM920"},
      {28600, "Latin6 L6 csISOLatin6 ISO-IR-157"},
      {28603, "Latin7 L7 Baltic ISO-IR-179"},
      {28604, "Latin8 L8 ISO-Celtic ISO-IR-199"},
      {28605, "Latin9 Latin-9 ISO-IR-203"},
  };
  for (const Names& n : kNames) {
    for (std::string_view names = n.names; !names.empty();) {
      const std::size_t blank = names.find(' ');
      if (gisText::sameIgnoringCase(name, names.substr(0, blank))) return n.codePage;
      names = blank == std::string_view::npos ? std::string_view() : names.substr(blank + 1);
    }
  }
  return kOsTextUndeclared;
}

// Whether a character outside ASCII may stand in a column name: the letters, digits and marks of every
// script may; control codes, spaces, punctuation and symbols may not (Latin-1's signs, the blocks of
// general punctuation and symbols, the CJK signs and brackets, the full-width signs, and the private
// letters Windows gives the undefined bytes of code page 932).
bool nameLetter(char32_t c) {
  if (c < 0xC0) return c == 0xAA || c == 0xB5 || c == 0xBA;
  struct Range {
    char32_t first, last;
  };
  static constexpr Range kSigns[] = {
      {0xD7, 0xD7},       {0xF7, 0xF7},       {0x2000, 0x2BFF},   {0x2E00, 0x2E7F},   {0x3000, 0x3004},
      {0x3008, 0x3020},   {0x3030, 0x3030},   {0x303D, 0x303F},   {0x30A0, 0x30A0},   {0x30FB, 0x30FB},
      {0xF8F0, 0xF8FF},   {0xFE10, 0xFE1F},   {0xFE30, 0xFE6F},   {0xFEFF, 0xFEFF},   {0xFF00, 0xFF0F},
      {0xFF1A, 0xFF20},   {0xFF3B, 0xFF3E},   {0xFF40, 0xFF40},   {0xFF5B, 0xFF65},   {0xFFE0, 0xFFFF}};
  for (const Range& r : kSigns)
    if (c >= r.first && c <= r.last) return false;
  return true;
}

// One letter of a text read in codePage (as lettersCodePage gives it): its length in bytes and whether a
// column name keeps it.
struct NameLetter {
  std::size_t length = 1;
  bool keep = false;
};

NameLetter nameLetterAt(std::string_view text, std::size_t i, unsigned codePage) {
  const unsigned char b = static_cast<unsigned char>(text[i]);
  if (b < 0x80) {
    const bool kept = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_';
    return {1, kept};
  }
  char32_t cp = 0;
  if (codePage == kOsTextUtf8) {
    const std::size_t length = utf8Sequence(text, i, cp);
    return length == 0 ? NameLetter{} : NameLetter{length, nameLetter(cp)};
  }
  if (codePage == kOsTextUndeclared) return {};
  // A lead byte and the byte after it are one letter, defined or not, as the cut takes them.
  const std::size_t length = codePageLeadByte(codePage, b) && i + 1 < text.size() ? 2 : 1;
  std::string utf8;
  const bool one = codePageToUtf8(text.substr(i, length), codePage, utf8) && !utf8.empty() &&
                   utf8Sequence(utf8, 0, cp) == utf8.size();
  return {length, one && nameLetter(cp)};
}

}  // namespace

unsigned cpgTextCodePage(std::string_view cpg) {
  // The file is one word, often followed by a line end.
  const std::size_t first = cpg.find_first_not_of(" \t\r\n");
  const std::string_view text = first == std::string_view::npos
                                    ? std::string_view()
                                    : cpg.substr(first, cpg.find_last_not_of(" \t\r\n") + 1 - first);
  if (const unsigned named = encodingNameCodePage(text); named != kOsTextUndeclared) return named;
  std::string_view rest;
  if (startsWith(text, "LDID/", rest)) return dbfLanguageDriverCodePage(static_cast<int>(wholeNumber(rest)));
  if (startsWith(text, "ISO-8859", rest) || startsWith(text, "ISO_8859", rest) || startsWith(text, "ISO8859", rest) ||
      startsWith(text, "8859", rest))
    return iso8859(rest.substr(0, rest.find(':')));  // "ISO_8859-1:1987" names its year too
  for (std::string_view prefix : {"ANSI ", "OEM ", "CP", "windows-"})
    if (startsWith(text, prefix, rest)) return wholeNumber(gisText::trim(rest));
  return wholeNumber(text);
}

unsigned dbfLanguageDriverCodePage(int languageDriver) {
  // The language drivers of dBASE, FoxPro and the shapefile packages, by the code page each one names.
  // 87 ("ANSI", which GDAL writes with Latin-1 texts) reads as Windows Latin-1, its superset.
  struct Driver {
    int id;
    unsigned codePage;
  };
  static constexpr Driver kDrivers[] = {
      {1, 437},    {2, 850},    {3, 1252},   {4, 10000},  {8, 865},    {10, 850},   {11, 437},   {13, 437},
      {14, 850},   {15, 437},   {16, 850},   {17, 437},   {18, 850},   {19, 932},   {20, 850},   {21, 437},
      {22, 850},   {23, 865},   {24, 437},   {25, 437},   {26, 850},   {27, 437},   {28, 863},   {29, 850},
      {31, 852},   {34, 852},   {35, 852},   {36, 860},   {37, 850},   {38, 866},   {55, 850},   {64, 852},
      {77, 936},   {78, 949},   {79, 950},   {80, 874},   {87, 1252},  {88, 1252},  {89, 1252},  {100, 852},
      {101, 866},  {102, 865},  {103, 861},  {106, 737},  {107, 857},  {108, 863},  {120, 950},  {121, 949},
      {122, 936},  {123, 932},  {124, 874},  {134, 737},  {135, 852},  {136, 857},  {150, 10007}, {151, 10029},
      {200, 1250}, {201, 1251}, {202, 1254}, {203, 1253}, {204, 1257}};
  for (const Driver& d : kDrivers)
    if (d.id == languageDriver) return d.codePage;
  return kOsTextUndeclared;
}

unsigned mifCharsetCodePage(std::string_view charset) {
  struct Named {
    const char* name;
    unsigned codePage;
  };
  static constexpr Named kCharsets[] = {
      {"WindowsLatin1", 1252},      {"WindowsLatin2", 1250},     {"WindowsCyrillic", 1251},
      {"WindowsGreek", 1253},       {"WindowsTurkish", 1254},    {"WindowsHebrew", 1255},
      {"WindowsArabic", 1256},      {"WindowsBalticRim", 1257},  {"WindowsVietnamese", 1258},
      {"WindowsThai", 874},         {"WindowsJapanese", 932},    {"WindowsSimpChinese", 936},
      {"WindowsKorean", 949},       {"WindowsTradChinese", 950}, {"MacRoman", 10000},
      {"UTF-8", kOsTextUtf8},       {"UTF8", kOsTextUtf8}};
  const std::string name = gisText::trim(charset);
  for (const Named& c : kCharsets)
    if (gisText::sameIgnoringCase(name, c.name)) return c.codePage;
  std::string_view rest;
  if (startsWith(name, "CodePage", rest)) return wholeNumber(rest);
  if (startsWith(name, "ISO8859", rest)) return iso8859(rest);
  return kOsTextUndeclared;  // "Neutral": the bytes as they are
}

unsigned gisTextCodePage(int gisID) {
  const GisState& g = gisState();
  if (gisID < 1 || gisID > kGisMaxLayers) return kOsTextUndeclared;
  if (g.gisFormat[gisID] == kGisMapInfo) return mifCharsetCodePage(g.mifLayer[gisID].charset);
  return dbfTextCodePage(g.dbfLayer[1][gisID]);  // an input layer's table
}

unsigned dbfTextCodePage(const DbfLayer& d) {
  if (d.hasCodePage) {
    if (const unsigned fromCpg = cpgTextCodePage(d.codePage); fromCpg != kOsTextUndeclared) return fromCpg;
  }
  return dbfLanguageDriverCodePage(d.languageDriver);
}

std::string textCutToLetters(std::string_view text, std::size_t maxBytes, unsigned codePage) {
  if (text.size() <= maxBytes) return std::string(text);
  const bool utf8 = codePage == kOsTextUtf8 || (codePage == kOsTextUndeclared && isWellFormedUtf8(text));
  std::size_t end = 0;
  while (end < text.size()) {
    std::size_t letter = 1;
    if (utf8) {
      letter = std::max<std::size_t>(utf8SequenceLength(text, end), 1);
    } else if (codePageLeadByte(codePage, static_cast<unsigned char>(text[end])) && end + 1 < text.size()) {
      letter = 2;
    }
    if (end + letter > maxBytes) break;
    end += letter;
  }
  return std::string(text.substr(0, end));
}

unsigned lettersCodePage(std::string_view text, unsigned codePage) {
  if (codePage != kOsTextUndeclared) return codePage;
  return isWellFormedUtf8(text) ? kOsTextUtf8 : systemTextCodePage();
}

std::string cleanAttributeNameIn(std::string_view text, unsigned codePage, std::size_t maxBytes) {
  const unsigned letters = lettersCodePage(text, codePage);
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const NameLetter l = nameLetterAt(text, i, letters);
    if (l.keep) {
      if (out.size() + l.length > maxBytes) break;
      out.append(text.substr(i, l.length));
    }
    i += l.length;
  }
  return out.empty() ? std::string("X") : out;
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b, unsigned codePage) {
  if (a.size() != b.size()) return false;
  // Folding changes ASCII letters only, so two texts that are one read as the same encoding.
  const unsigned letters = lettersCodePage(a, codePage);
  if (letters != lettersCodePage(b, codePage)) return false;
  auto folded = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (std::size_t i = 0; i < a.size();) {
    // The bytes before i are one in both texts, so a letter starts at i in both.
    if (codePageLeadByte(letters, static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
      if (a.compare(i, 2, b, i, 2) != 0) return false;
      i += 2;
    } else {
      if (folded(a[i]) != folded(b[i])) return false;
      ++i;
    }
  }
  return true;
}

std::string uniqueAttributeNameIn(std::string_view text, unsigned codePage, std::size_t maxBytes,
                                  std::span<const std::string> taken) {
  const std::string base = cleanAttributeNameIn(text, codePage, maxBytes);
  auto isTaken = [&](const std::string& candidate) {
    for (const std::string& name : taken)
      if (sameNameIgnoringCase(name, candidate, codePage)) return true;
    return false;
  };
  if (!isTaken(base)) return base;
  const unsigned letters = lettersCodePage(base, codePage);
  for (long long n = 1;; ++n) {
    const std::string digits = gisText::plainInt(n);
    const std::string candidate =
        textCutToLetters(base, maxBytes > digits.size() ? maxBytes - digits.size() : 0, letters) + digits;
    if (!isTaken(candidate)) return candidate;
  }
}

std::string textOfName(const std::string& name, unsigned codePage, std::string_view missing) {
  if (codePage == kOsTextUndeclared) return name;
  // A name that is no UTF-8 (a command line of another encoding on Linux) is taken as it stands.
  const std::string letters = osNameLetters(name);
  if (!isWellFormedUtf8(letters)) return name;
  if (codePage == kOsTextUtf8) return letters;
  std::string text;
  return utf8ToCodePage(letters, codePage, missing, text) ? text : name;
}
