#include "foundation/paths.h"

#include "foundation/text.h"
#include "platform/code_pages.h"

namespace {

bool doubleByteCodePage(unsigned codePage) {
  return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 || codePage == 1361;
}

// The 0-based start of the first match of `what` (ASCII) at or after `from` that begins a letter of its
// own in codePage, or of the last match when `last`; npos when none. The second byte of a double-byte
// letter may be "\", "/" or "_", and only a walk from the start tells where the letters begin.
std::size_t findLetters(std::string_view s, std::string_view what, unsigned codePage, bool last,
                        std::size_t from = 0) {
  if (!doubleByteCodePage(codePage)) return last ? s.rfind(what) : s.find(what, from);
  std::size_t found = std::string_view::npos;
  for (std::size_t i = 0; i < s.size(); i += nameLetterLength(s, i, codePage)) {
    if (i < from || s.compare(i, what.size(), what) != 0) continue;
    if (!last) return i;
    found = i;
  }
  return found;
}

// 1-based positions, 0 when absent, as the path rules count them.
std::size_t lastOf(std::string_view s, char c, unsigned codePage) {
  std::size_t p = findLetters(s, std::string_view(&c, 1), codePage, true);
  return p == std::string_view::npos ? 0 : p + 1;
}

std::size_t lastSeparator(std::string_view s, unsigned codePage) {
  std::size_t a = lastOf(s, '\\', codePage);
  std::size_t b = lastOf(s, '/', codePage);
  return a > b ? a : b;
}

std::size_t firstOf(std::string_view s, std::string_view what, unsigned codePage, std::size_t from1 = 1) {
  if (from1 < 1) from1 = 1;
  if (from1 > s.size()) return 0;
  std::size_t p = findLetters(s, what, codePage, false, from1 - 1);
  return p == std::string_view::npos ? 0 : p + 1;
}

// Extension per the shared rule, or npos when the path has none.
std::size_t extensionStart(std::string_view c, unsigned codePage) {
  std::size_t d = lastOf(c, '.', codePage);
  std::size_t s = lastSeparator(c, codePage);
  if (d == 0 || d <= s) return std::string_view::npos;
  return d - 1;
}

}  // namespace

std::string FILEEXT(std::string_view path, unsigned codePage) { return LOWERCASE(FILEEXTKC(path, codePage)); }

std::string FILEEXTKC(std::string_view path, unsigned codePage) {
  std::string_view c = contentOf(path);
  std::size_t e = extensionStart(c, codePage);
  return e == std::string_view::npos ? std::string() : std::string(c.substr(e));
}

std::string FILENAME(std::string_view path, unsigned codePage) {
  std::string_view c = contentOf(path);
  std::size_t d = lastOf(c, '.', codePage);
  std::size_t s = lastSeparator(c, codePage);
  if (s == 0) {
    if (d == 0) return std::string(c);
    if (d == 1) return std::string();
    return std::string(c.substr(0, d - 1));
  }
  std::size_t end = (d <= s + 1) ? c.size() : d - 1;
  return std::string(contentOf(c.substr(s, end - s)));
}

std::string FILENAMEEXT(std::string_view path, unsigned codePage) {
  std::string_view c = contentOf(path);
  std::size_t s = lastSeparator(c, codePage);
  return std::string(c.substr(s));
}

std::string FILENAMENO_(std::string_view path, unsigned codePage) {
  std::string n = FILENAME(path, codePage);
  std::size_t u = lastOf(n, '_', codePage);
  if (u == 0) return n;
  return n.substr(0, u - 1);
}

std::string FILE___EXT(std::string_view path, unsigned codePage) {
  std::string n = FILENAME(path, codePage);
  std::size_t u = lastOf(n, '_', codePage);
  if (u == 0) return std::string();
  return LOWERCASE(n.substr(u - 1));
}

std::string FILENAMEPATH(std::string_view path, unsigned codePage) {
  std::string_view c = contentOf(path);
  std::size_t d = lastOf(c, '.', codePage);
  std::size_t s = lastSeparator(c, codePage);
  if (d < 2 || d <= s) return std::string(c);
  return std::string(c.substr(0, d - 1));
}

std::string FILENAMEPATHNO_(std::string_view path, unsigned codePage) {
  std::string q = FILENAMEPATH(path, codePage);
  std::size_t u = lastOf(q, '_', codePage);
  std::size_t t = lastSeparator(q, codePage);
  if (u < 2 || u <= t) return q;
  return q.substr(0, u - 1);
}

namespace {

// Whether an -out name ends in the output's own extension after at least one letter of its leaf: a leaf
// that begins with its only dot (".mif", "sub/.mif") is a name, with or without a folder before it.
bool endsInOwnExtension(std::string_view name, std::string_view ext, unsigned codePage) {
  return FILEEXT(name, codePage) == LOWERCASE(ext) && FILENAMEEXT(name, codePage).size() > ext.size();
}

}  // namespace

std::string outputNameStem(std::string_view name, std::string_view ext, unsigned codePage) {
  if (endsInOwnExtension(name, ext, codePage)) return FILENAMEPATH(name, codePage);
  return std::string(contentOf(name));
}

std::string outputNameWithExtension(std::string_view name, std::string_view ext, unsigned codePage) {
  if (endsInOwnExtension(name, ext, codePage)) return std::string(contentOf(name));
  return std::string(contentOf(name)) + std::string(ext);
}

std::string FILEFOLDERPATH(std::string_view path, unsigned codePage) {
  std::string_view c = contentOf(path);
  std::size_t s = lastSeparator(c, codePage);
  return std::string(c.substr(0, s));
}

std::string ADDFOLDER(std::string_view folder, std::string_view file, unsigned codePage) {
  std::string fo = TRIMF(folder);
  std::string fi = TRIMF(file);
  std::string joined;
  if (fi.empty()) {
    joined = fo.empty() ? std::string(".") : fo;
  } else if (fo.empty()) {
    joined = fi;
  } else if (fi.find(':') != std::string::npos || firstOf(fi, "\\\\", codePage) != 0) {
    joined = fi;  // a drive or a network path: absolute
  } else if (lastSeparator(fo, codePage) == fo.size()) {
    joined = fo + fi;
  } else {
    joined = fo + "\\" + fi;
  }
  return REMOVEDOTDOT(joined, codePage);
}

std::string REMOVEDOTDOT(std::string_view path, unsigned codePage) {
  std::string r = TRIMF(path);
  // Doubled backslashes, except one at the start (a network path), which ends this pass.
  for (std::size_t i = firstOf(r, "\\\\", codePage); i > 2; i = firstOf(r, "\\\\", codePage))
    r.erase(i, 1);
  // Parent steps: "name\..\" goes, unless the step follows another parent step.
  std::size_t i = firstOf(r, "\\..\\", codePage);
  while (i >= 2) {
    bool stop = false;
    while (i > 2 && r.compare(i - 3, 2, "..") == 0) {
      std::size_t j = firstOf(r, "\\..\\", codePage, i + 4);
      if (j == 0 || j == i + 4) {
        stop = true;
        break;
      }
      i = j;
    }
    if (stop) break;
    std::size_t k = lastOf(std::string_view(r).substr(0, i - 1), '\\', codePage);
    r = r.substr(0, k) + r.substr(i + 3);
    i = firstOf(r, "\\..\\", codePage);
  }
  // Current-folder steps.
  for (std::size_t j = firstOf(r, "\\.\\", codePage); j > 0; j = firstOf(r, "\\.\\", codePage))
    r.erase(j, 2);
  return std::string(contentOf(r));
}

std::string CLEANPATH(std::string& path, unsigned codePage) {
  path = TRIMF(path);
  for (;;) {
    std::size_t a = firstOf(path, "\\\\", codePage);
    std::size_t b = firstOf(path, "//", codePage);
    std::size_t i = a > b ? a : b;
    if (i <= 1) break;
    path.erase(i, 1);
  }
  return path;
}

void DRIVETOFOLDER(std::string& path) {
  path = TRIMF(path);
  std::size_t colon = path.find(':');
  if (colon != std::string::npos)
    path = UPPERCASE(contentOf(path.substr(0, colon))) + " Drive" + std::string(contentOf(path.substr(colon + 1)));
  if (path.compare(0, 2, "\\\\") == 0 || path.compare(0, 2, "//") == 0)
    path = "URL\\" + std::string(contentOf(path.substr(2)));
}

namespace {

// Characters that no file name may hold on Windows (where the program's users run it), separators and
// the drive colon among them, and the control characters.
bool unsafeInFileName(unsigned char c) {
  switch (c) {
    case '/': case '\\': case ':': case '"': case '<': case '>': case '|': case '?': case '*':
      return true;
    default:
      return c < 32 || c == 127;
  }
}

}  // namespace

namespace {

// The second bytes of the letters of two bytes of a double-byte code page (from 0x40 on: a Johab letter
// whose second byte is lower is cut, as nothing of another kind may pass for one).
bool trailByte(unsigned codePage, unsigned char b) {
  switch (codePage) {
    case 932: return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
    case 936: return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE);
    case 949: return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || (b >= 0x81 && b <= 0xFE);
    case 950: return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE);
    case 1361: return (b >= 0x41 && b <= 0x7E) || (b >= 0x81 && b <= 0xFE);
    default: return false;
  }
}

}  // namespace

std::size_t nameLetterLength(std::string_view text, std::size_t i, unsigned codePage) {
  // A lead byte before a byte that ends no letter stands alone, and so does that byte.
  if (i + 1 < text.size() && codePageLeadByte(codePage, static_cast<unsigned char>(text[i])) &&
      trailByte(codePage, static_cast<unsigned char>(text[i + 1])))
    return 2;
  return 1;
}

std::size_t runLetterLength(std::string_view text, std::size_t i, unsigned codePage) {
  if (codePage == kOsTextUtf8 || codePage == kOsTextUndeclared) {
    const std::size_t n = utf8SequenceLength(text, i);
    return n > 0 ? n : 1;
  }
  return nameLetterLength(text, i, codePage);
}

std::string cutToLetters(std::string_view text, std::size_t n, unsigned codePage) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t letter = runLetterLength(text, end, codePage);
    if (end + letter > n) break;
    end += letter;
  }
  return std::string(text.substr(0, end));
}

std::string safeNamePart(std::string_view text, unsigned codePage) {
  std::string out = TRIMF(text);
  for (std::size_t i = 0; i < out.size();) {
    const std::size_t letter = nameLetterLength(out, i, codePage);
    if (letter == 1) {
      const unsigned char c = static_cast<unsigned char>(out[i]);
      if (unsafeInFileName(c)) out[i] = '_';
      if (c == '.' && i > 0 && out[i - 1] == '.') out[i] = '_';
    }
    i += letter;
  }
  return out.empty() ? std::string("_") : out;
}
