/*
 * Converts text between Windows code pages and UTF-8, and provides the UTF-8 helpers that read,
 * write, check and cut such text. On Windows, code-page bytes go through wide text
 * (codePageToWide, then WideCharToMultiByte). Elsewhere they go through iconv, under the name that
 * iconvName builds. Both directions work around what the tables cannot carry: a byte the code page
 * leaves undefined becomes the code point of its own value, and a letter the code page lacks
 * becomes the caller's `missing` text. utf8Sequence is the one decoder; utf8SequenceLength,
 * isWellFormedUtf8 and utf8ToCodePage all rest on it.
 */
#include "platform/code_pages.h"

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#else
#include <iconv.h>

#include <cerrno>
#endif

#include <string_view>

#include "platform/os.h"

namespace {

#ifndef _WIN32
// A converter that keeps a letter back (cp1255 and cp1258 do, to combine it with a mark that may
// follow) appends it to out and starts afresh.
void giveUpHeldLetter(iconv_t cd, std::string& out) {
  char buffer[16];
  char* to = buffer;
  std::size_t toLeft = sizeof buffer;
  ::iconv(cd, nullptr, nullptr, &to, &toLeft);
  out.append(buffer, static_cast<std::size_t>(to - buffer));
}

// The C library's name of a Windows code page.
std::string iconvName(unsigned codePage) {
  // 28591 gives "ISO-8859-1" and 28605 gives "ISO-8859-15".
  if (codePage >= 28591 && codePage <= 28606) return "ISO-8859-" + std::to_string(codePage - 28590);
  switch (codePage) {
    case 10000: return "MACINTOSH";
    case 10007: return "MAC-CYRILLIC";
    case 10029: return "MAC-CENTRALEUROPE";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    // For example, 1252 gives "CP1252" and 932 gives "CP932".
    default: return "CP" + std::to_string(codePage);
  }
}
#endif

}  // namespace

#ifdef _WIN32
std::wstring codePageToWide(std::string_view text, unsigned codePage) {
  const auto convert = [codePage](const char* bytes, std::size_t n, std::wstring& w) {
    // The system call takes an int length, so longer input is capped at INT_MAX bytes.
    const int in = static_cast<int>(std::min<std::size_t>(n, 0x7FFFFFFF));
    // The first call only counts. MB_ERR_INVALID_CHARS makes it fail on any byte it cannot map, so
    // a text that takes the fast path has every byte converted.
    const int size = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, in, nullptr, 0);
    if (size <= 0) return false;
    // The result is appended, so the letter-by-letter loop below builds on the same string.
    const std::size_t at = w.size();
    w.resize(at + static_cast<std::size_t>(size));
    ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, in, w.data() + at, size);
    return true;
  };
  std::wstring w;
  // Empty text returns at once: a zero-length call returns 0, which convert would read as failure.
  if (text.empty() || convert(text.data(), text.size(), w)) return w;
  // Letter by letter: a byte that starts no letter (the system's tables give it a private-use letter)
  // is the letter of its own number, and the bytes after it are read afresh.
  for (std::size_t i = 0; i < text.size();) {
    // A lead byte that is the last byte has no trail, so it is tried alone and otherwise given its
    // own number.
    const bool pair = codePageLeadByte(codePage, static_cast<unsigned char>(text[i])) && i + 1 < text.size();
    if (pair && convert(text.data() + i, 2, w)) {
      i += 2;
    } else if (!pair && convert(text.data() + i, 1, w)) {
      i += 1;
    } else {
      // For example, byte 0x81 in code page 1252 becomes U+0081.
      w += static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
      i += 1;
    }
  }
  return w;
}
#endif

bool codePageToUtf8(std::string_view text, unsigned codePage, std::string& utf8) {
  // Neither value names one code page's bytes, so utf8 keeps what the caller had.
  if (codePage == kOsTextUndeclared || codePage == kOsTextUtf8) return false;
#ifdef _WIN32
  if (!::IsValidCodePage(codePage)) return false;
  std::string out;
  const std::wstring w = codePageToWide(text, codePage);
  // Empty wide text leaves out empty, since a zero-length WideCharToMultiByte would return 0 and
  // fail.
  if (!w.empty()) {
    const int wide = static_cast<int>(w.size());
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return false;
    out.resize(static_cast<std::size_t>(bytes));
    ::WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, out.data(), bytes, nullptr, nullptr);
  }
  utf8 = std::move(out);
  return true;
#else
  iconv_t cd = ::iconv_open("UTF-8", iconvName(codePage).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string out;
  char buffer[256];
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  while (inLeft > 0) {
    char* to = buffer;
    std::size_t toLeft = sizeof buffer;
    const std::size_t r = ::iconv(cd, &in, &inLeft, &to, &toLeft);
    // errno is saved before out.append can change it.
    const int error = errno;
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    // Success, or a full buffer (E2BIG), loops again after the buffer has been emptied into out.
    // Any other failure stops at *in.
    if (r != static_cast<std::size_t>(-1) || error == E2BIG) continue;
    // A byte the code page leaves undefined, or a letter cut short at the end: the byte's own number,
    // after the letter the converter may hold back before it.
    giveUpHeldLetter(cd, out);
    // For example, the undefined byte 0xFF of 1255 becomes U+00FF, the bytes C3 BF.
    utf8Append(out, static_cast<unsigned char>(*in));
    ++in;
    --inLeft;
  }
  // The letter the converter may still hold at the end of the text.
  giveUpHeldLetter(cd, out);
  ::iconv_close(cd);
  utf8 = std::move(out);
  return true;
#endif
}

bool utf8ToCodePage(std::string_view utf8, unsigned codePage, std::string_view missing, std::string& text) {
  if (codePage == kOsTextUndeclared || codePage == kOsTextUtf8) return false;
#ifdef _WIN32
  if (!::IsValidCodePage(codePage)) return false;
  // Flags that refuse near letters are not taken by every code page: a letter counts as held when it
  // comes back from the code page as itself.
  auto convert = [codePage](const wchar_t* w, int nw, std::string& bytes) {
    char buffer[16];
    // With no flags the system may put a near letter or a default character in place of one it
    // lacks; the round trip below refuses such a letter.
    const int n = ::WideCharToMultiByte(codePage, 0, w, nw, buffer, sizeof buffer, nullptr, nullptr);
    if (n <= 0) return false;
    wchar_t back[8];
    const int nb = ::MultiByteToWideChar(codePage, 0, buffer, n, back, 8);
    if (nb != nw || std::wstring_view(back, static_cast<std::size_t>(nb)) != std::wstring_view(w, static_cast<std::size_t>(nw)))
      return false;
    bytes.assign(buffer, static_cast<std::size_t>(n));
    return true;
  };
#else
  iconv_t cd = ::iconv_open(iconvName(codePage).c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  auto convert = [cd](std::string_view letter, std::string& bytes) {
    char buffer[16];
    char* in = const_cast<char*>(letter.data());
    std::size_t inLeft = letter.size();
    char* to = buffer;
    std::size_t toLeft = sizeof buffer;
    // A count above 0 is a letter given by a near one.
    const bool held = ::iconv(cd, &in, &inLeft, &to, &toLeft) == 0 && inLeft == 0 &&
                      ::iconv(cd, nullptr, nullptr, &to, &toLeft) == 0;
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (held) bytes.assign(buffer, static_cast<std::size_t>(to - buffer));
    return held;
  };
#endif
  std::string out;
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t len = utf8SequenceLength(utf8, i);
    // Only one byte is skipped, so a well-formed sequence right after it is still read.
    if (len == 0) {
      out += missing;
      ++i;
      continue;
    }
#ifdef _WIN32
    // Two wide characters, because a letter above U+FFFF takes a surrogate pair.
    wchar_t w[2];
    const int nw = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data() + i, static_cast<int>(len), w, 2);
    const bool held = nw > 0 && convert(w, nw, bytes);
#else
    const bool held = convert(utf8.substr(i, len), bytes);
#endif
    out += held ? std::string_view(bytes) : missing;
    i += len;
  }
#ifndef _WIN32
  ::iconv_close(cd);
#endif
  text = std::move(out);
  return true;
}

unsigned systemTextCodePage() {
#ifdef _WIN32
  return ::GetACP();
#else
  // Linux texts declare no code page.
  return kOsTextUndeclared;
#endif
}

// For example, U+00E9 gives 0xC0|3 = C3, then 0x80|0x29 = A9.
void utf8Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::size_t utf8Sequence(std::string_view text, std::size_t i, char32_t& cp) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = byte(i);
  if (b < 0x80) {
    cp = b;
    return 1;
  }
  std::size_t len = 0;
  char32_t min = 0;
  // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms; bytes from
  // 0xF5 up would exceed U+10FFFF.
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2, cp = b & 0x1F, min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3, cp = b & 0x0F, min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4, cp = b & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as none.
  if (i + len > text.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Rejects overlong forms, code points past U+10FFFF, and surrogates. For example, E0 80 80
  // decodes to 0, which is below 0x800.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

std::size_t utf8SequenceLength(std::string_view text, std::size_t i) {
  char32_t cp = 0;
  return utf8Sequence(text, i, cp);
}

std::string_view utf8CutToLetters(std::string_view text, std::size_t n) {
  if (n >= text.size()) return text;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

bool isWellFormedUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = utf8SequenceLength(text, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

// The ranges are each table's lead bytes; codePageToWide uses them to decide whether to read a
// byte as a pair or alone.
bool codePageLeadByte(unsigned codePage, unsigned char b) {
  switch (codePage) {
    case 932: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950: return b >= 0x81 && b <= 0xFE;
    case 1361: return (b >= 0x84 && b <= 0xD3) || (b >= 0xD8 && b <= 0xDE) || (b >= 0xE0 && b <= 0xF9);
    default: return false;
  }
}
