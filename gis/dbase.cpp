// dBASE III tables of the GIS layer module (see dbase.h for the layout subset and its limits).
#include "gis/dbase.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>

#include "foundation/byte_order.h"
#include "foundation/format.h"
#include "foundation/number_text.h"
#include "foundation/units.h"
#include "gis/gis_text.h"
#include "gis/text_encoding.h"
#include "platform/console.h"
#include "platform/os.h"

namespace {

[[noreturn]] void dbfError(std::string_view line1, std::string_view line2 = {}) {
  gisSetMessage(line1, line2);
  gisWriteMessage(1);
  EXITS();
}

[[noreturn]] void dbfInternalStop(std::string_view text) {
  consoleWriteLine();
  consoleWriteLine(text);
  EXITS();
}

struct FieldSpec {
  char type;
  int length;
  int decimals;
};

bool startsWith(const std::string& s, std::string_view word) { return s.rfind(word, 0) == 0; }

FieldSpec fieldSpecOf(std::string_view typeWord, int width, int decimals) {
  std::string t = gisText::upper(gisText::trim(typeWord));
  if (startsWith(t, "CHAR")) return {'C', width, 0};
  if (startsWith(t, "LOGICAL")) return {'C', 1, 0};
  if (startsWith(t, "FLOAT")) return {'N', kDbfFloatLength, kDbfFloatDecimals};
  if (startsWith(t, "INTEGER")) return {'N', 8, 0};
  if (startsWith(t, "DECIMAL")) return {'N', width, decimals > 0 ? decimals : 0};
  dbfInternalStop("Should not be here [Unrecognised DBF field]");
}

// Splits a data line into values 1..nfields (views into the line, or into scratch for a quoted value with
// doubled quotes): comma or blank separated, quoted values keep commas and blanks, an unquoted slash ends
// the line. Values the line does not reach stay empty. False when a quoted value is not closed.
bool splitDataLine(std::string_view line, int nfields, DbfRecordScratch& scratch) {
  std::vector<std::string_view>& values = scratch.values;
  if (values.size() < static_cast<std::size_t>(kDbfMaxFields + 1)) {
    values.resize(kDbfMaxFields + 1);
    scratch.unquoted.resize(kDbfMaxFields + 1);
  }
  for (int k = 1; k <= nfields; ++k) values[k] = {};
  std::size_t p = 0;
  const std::size_t n = line.size();
  auto skipBlanks = [&] {
    while (p < n && (line[p] == ' ' || line[p] == '\t')) ++p;
  };
  for (int k = 1; k <= nfields; ++k) {
    skipBlanks();
    if (p >= n) break;
    char c = line[p];
    if (c == ',') {  // an empty value
      ++p;
      continue;
    }
    if (c == '/') break;
    std::string_view& v = values[k];
    if (c == '"' || c == '\'') {
      const std::size_t first = ++p;
      bool closed = false, doubled = false;
      for (; p < n; ++p) {
        if (line[p] == c) {
          if (p + 1 < n && line[p + 1] == c) {
            doubled = true;
            ++p;
            continue;
          }
          closed = true;
          break;
        }
      }
      if (!closed) return false;
      v = line.substr(first, p - first);
      ++p;
      if (doubled) {
        // Each doubled quote stands for one.
        std::string& u = scratch.unquoted[k];
        u.clear();
        for (std::size_t i = 0; i < v.size(); ++i) {
          u += v[i];
          if (v[i] == c) ++i;
        }
        v = u;
      }
    } else {
      const std::size_t first = p;
      while (p < n && line[p] != ' ' && line[p] != '\t' && line[p] != ',' && line[p] != '/') ++p;
      v = line.substr(first, p - first);
    }
    if (v.size() > 256) v = v.substr(0, 256);
    skipBlanks();
    if (p < n && line[p] == ',') ++p;
  }
  return true;
}

// A numeric text too long for its field: the same number with fewer decimals when that fits, so a
// value is never cut into a different number. A field with decimals (read as a real) may also take the
// shortest exact text, and for a value that a 32-bit real holds exactly (the program's results) the
// shortest text that gives that real back ("1.2345679e+17" where the whole digits need 18 places); a
// field without decimals is read as a whole number, which an exponent would cut. Empty when no form fits.
std::string refitNumber(const std::string& text, int length, bool real) {
  std::string_view t = text;
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  double v = 0.0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || ptr != t.data() + t.size()) return {};
  for (int d = 15; d >= 0; --d) {
    std::string f = fixedText(v, d);
    if (static_cast<int>(f.size()) <= length) return f;
  }
  if (!real) return {};
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  if (r.ptr - buf <= length) return std::string(buf, r.ptr);
  const float single = static_cast<float>(v);
  if (std::isfinite(single) && static_cast<double>(single) == v) {
    std::string shortest = shortestRealText(single);
    if (static_cast<int>(shortest.size()) <= length) return shortest;
  }
  return {};
}

std::string_view withoutTrailingBlanks(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\0')) --e;
  return s.substr(0, e);
}

void writeRecord(DbfLayer& layer, const std::string& dataLine, bool large) {
  GisState& g = gisState();
  std::string& record = g.textBuffer;
  record.clear();
  const DbfRecordFault fault = dbfFormatRecord(layer, dataLine, g.dbfScratch, record);
  if (fault.kind == DbfRecordFault::Unclosed) {
    std::string shown = gisText::trimRight(dataLine);
    if (shown.size() > 1000) shown.resize(1000);
    dbfError(large ? "Should not be here [dbfdatalinelarge]" : "Should not be here [dbfdataline]", shown);
  }
  if (fault.kind == DbfRecordFault::TooWide) {
    const int i = fault.field;
    dbfError("ERROR 0418 - Value " + std::string(withoutTrailingBlanks(g.dbfScratch.values[i])) +
             " does not fit field " + layer.fieldName[i] + " (" + gisText::plainInt(layer.fieldLength[i]) +
             " characters) of " + unitFile(layer.dbfUnit).shownName() + ".");
  }
  unitFile(layer.dbfUnit).writeBytes(record.data(), record.size());
}

}  // namespace

bool dbfSplitDataLine(std::string_view line, int nfields, DbfRecordScratch& scratch) {
  return splitDataLine(line, nfields, scratch);
}

std::string dbfStoredNumber(std::string_view text, int length, bool real) {
  if (static_cast<int>(text.size()) <= length) return std::string(text);
  return refitNumber(std::string(text), length, real);
}

DbfRecordFault dbfFormatRecord(const DbfLayer& layer, std::string_view dataLine, DbfRecordScratch& scratch,
                               std::string& out) {
  if (!splitDataLine(dataLine, layer.nfields, scratch)) return {DbfRecordFault::Unclosed, 0};
  std::size_t total = 0;
  for (int i = 1; i <= layer.nfields; ++i) total += static_cast<std::size_t>(std::max(layer.fieldLength[i], 0));
  // The record made blank first (deletion flag and padding), then each value put in its place.
  const std::size_t start = out.size();
  out.append(1 + total, ' ');
  std::size_t at = start + 1;
  for (int i = 1; i <= layer.nfields; ++i) {
    const int length = layer.fieldLength[i] > 0 ? layer.fieldLength[i] : 0;
    std::string_view value = withoutTrailingBlanks(scratch.values[i]);
    const bool character = (layer.fieldType[i] == 'C' || layer.fieldType[i] == 'c');
    std::string refit;  // only a value too wide for its field needs a text of its own
    if (static_cast<int>(value.size()) > length) {
      if (character) {
        // Cut on a whole letter of the table's encoding.
        refit = textCutToLetters(value, static_cast<std::size_t>(length), dbfTextCodePage(layer));
        value = withoutTrailingBlanks(refit);
      } else {
        refit = refitNumber(std::string(value), length, layer.fieldDecimals[i] > 0 || layer.fieldType[i] == 'F' ||
                                                            layer.fieldType[i] == 'f');
        if (refit.empty()) return {DbfRecordFault::TooWide, i};
        value = refit;
      }
    }
    const std::size_t pad = static_cast<std::size_t>(length) - value.size();
    if (!value.empty()) std::memcpy(out.data() + at + (character ? 0 : pad), value.data(), value.size());
    at += static_cast<std::size_t>(length);
  }
  return {};
}

std::int8_t i1u(int& i) {
  if (i < 0 || i > 255) dbfInternalStop("Should not be here [i1u: i4 outside range]");
  i = (i >= 128) ? i - 256 : i;
  return static_cast<std::int8_t>(i);
}

std::int16_t i2u(int& i) {
  if (i < 0 || i > 65535) dbfInternalStop("Should not be here [i2u: i4 outside range]");
  i = (i >= 32768) ? i - 65536 : i;
  return static_cast<std::int16_t>(i);
}

std::int32_t i4u(long long& i) {
  if (i < 0 || i > 4294967295LL) dbfInternalStop("Should not be here [i4u: i8 outside range]");
  i = (i >= 2147483648LL) ? i - 4294967296LL : i;
  return static_cast<std::int32_t>(i);
}

void dbfWriteHeader(const gisAttributeDefs& attributes, DbfLayer& layer) {
  if (layer.dbfUnit <= 0) return;
  UnitFile& f = unitFile(layer.dbfUnit);
  f.rewind();
  layer.nrecHeader = attributes.nrec;
  layer.nfields = attributes.n;
  if (attributes.n > kDbfMaxFields)
    dbfError("ERROR 0411 - Exceeded maximum number of dbf Fields trying to write dbf file.");
  if (attributes.n < 1) dbfError("ERROR 0319 - No attributes specified when writing .dbf file.");

  const int n = attributes.n;
  // Names are written in the encoding the table declares, a letter of it never split.
  const unsigned codePage = dbfTextCodePage(layer);
  for (int i = 1; i <= n; ++i) {
    // A name that repeats an earlier one, as the readers compare them, gets a number so that every column
    // stays reachable.
    layer.fieldName[i] = uniqueAttributeNameIn(gisText::trim(attributes.name[i]), codePage, 10,
                                               std::span(layer.fieldName).subspan(1, static_cast<std::size_t>(i - 1)));
    FieldSpec spec = fieldSpecOf(attributes.type[i], attributes.width[i], attributes.decimals[i]);
    layer.fieldType[i] = spec.type;
    layer.fieldLength[i] = spec.length;
    layer.fieldDecimals[i] = spec.decimals;
  }
  long long total = 0;
  for (int i = 1; i <= n; ++i) total += layer.fieldLength[i];
  if (total > 65534) dbfInternalStop("Should not be here [dbfTotLen>32767]");
  layer.recordLength = static_cast<int>(total);
  // Checked before any byte is written, so a refused table is never left half-described.
  for (int i = 1; i <= n; ++i) {
    if (layer.fieldLength[i] < 1 || layer.fieldLength[i] > 255) {
      dbfError("ERROR 0412 - dbf field length of " + gisText::plainInt(layer.fieldLength[i]) +
               " is outside allowable range of 1 to 255 when writing dbf file.");
    }
  }

  std::time_t now = std::time(nullptr);
  const std::tm local = osLocalTime(now);
  int year = local.tm_year;
  int month = local.tm_mon + 1;
  int day = local.tm_mday;
  int headerLength = 32 * n + 33;
  int recordLength = layer.recordLength + 1;

  std::vector<unsigned char> b(static_cast<std::size_t>(headerLength), 0);
  b[0] = 3;
  b[1] = static_cast<unsigned char>(i1u(year));
  b[2] = static_cast<unsigned char>(i1u(month));
  b[3] = static_cast<unsigned char>(i1u(day));
  putLEi32(&b[4], layer.nrecHeader);
  putLE16(&b[8], static_cast<std::uint16_t>(i2u(headerLength)));
  putLE16(&b[10], static_cast<std::uint16_t>(i2u(recordLength)));
  // The encoding of the texts, where the layer declares one (a copy of its input's).
  b[29] = static_cast<unsigned char>(layer.languageDriver & 0xFF);
  for (int i = 1; i <= n; ++i) {
    unsigned char* d = &b[static_cast<std::size_t>(32 * i)];
    const std::string& name = layer.fieldName[i];
    for (std::size_t c = 0; c < name.size(); ++c) d[c] = static_cast<unsigned char>(name[c]);
    d[11] = static_cast<unsigned char>(layer.fieldType[i]);
    int length = layer.fieldLength[i];
    int decimals = layer.fieldDecimals[i];
    d[16] = static_cast<unsigned char>(i1u(length));
    d[17] = static_cast<unsigned char>(i1u(decimals));
  }
  b[static_cast<std::size_t>(32 * n + 32)] = 13;
  f.writeBytes(b.data(), b.size());
}

void dbfdataline(DbfLayer& layer) { writeRecord(layer, gisState().gisDataLine, false); }
void dbfdatalinelarge(DbfLayer& layer) { writeRecord(layer, gisState().gisDataLineLarge, true); }

void dbfCompleteTable(DbfLayer& layer) {
  if (layer.dbfUnit <= 0) return;
  UnitFile& f = unitFile(layer.dbfUnit);
  const unsigned char eof = 26;
  f.writeBytes(&eof, 1);
  unsigned char count[4];
  putLEi32(count, layer.nrecDone);
  f.seek(4);
  f.writeBytes(count, 4);
  CLOSER(layer.dbfUnit);
}

// --- Reading ------------------------------------------------------------------------------------------

namespace {

// A value of the record line between double quotes, each quote inside it doubled, as a .mid line holds
// it: whatever the text holds, every reader of the line takes it as one value and the columns after it
// stay in place.
void appendQuotedValue(std::string& line, std::string_view value) {
  line += '"';
  for (char c : value) {
    line += c;
    if (c == '"') line += c;
  }
  line += '"';
}

// Whether an unquoted value holding this text would not read back as that one value: a separator, a
// quote or a slash (which ends a data line) inside it.
bool endsFreeFormValue(std::string_view text) {
  return text.find_first_of(" \t,\"'/") != std::string_view::npos;
}

std::string recordWhere(const DbfLayer& layer) { return "record " + gisText::plainInt(layer.recordsPassed + 1); }

[[noreturn]] void dbfHeaderEnd(const DbfLayer& layer) {
  gisReadError(layer.dbfUnit, "", "ERROR 0404 - End of .dbf file encountered whilst reading header.");
}

[[noreturn]] void dbfHeaderDamaged(const DbfLayer& layer, const std::string& what) {
  gisReadError(layer.dbfUnit, "", "ERROR 0403 - Reading .dbf file header.", what);
}

}  // namespace

void dbfReadHeader(DbfLayer& layer) {
  if (layer.dbfUnit < 1) return;
  UnitFile& f = unitFile(layer.dbfUnit);
  f.rewind();
  const std::uint64_t fileSize = f.size();
  unsigned char head[32];
  if (!f.readBytes(head, 32)) dbfHeaderEnd(layer);
  const std::uint32_t count = getLE32(head + 4);
  if (count > static_cast<std::uint32_t>(INT32_MAX))
    dbfHeaderDamaged(layer, "Record count " + gisText::plainInt(count) + " is impossible.");
  layer.nrecHeader = static_cast<int>(count);
  layer.headerLength = getLE16(head + 8);
  layer.recordStride = getLE16(head + 10);
  layer.languageDriver = head[29];
  consoleWriteLine("DBF file contains " + gisText::plainInt(layer.nrecHeader) + " records.");

  layer.nfields = 0;
  layer.recordLength = 0;
  // The names are read in the encoding the table declares (its .cpg, read before, or this header's byte).
  const unsigned codePage = dbfTextCodePage(layer);
  for (;;) {
    unsigned char d[32];
    if (!f.readBytes(d, 1)) dbfHeaderEnd(layer);
    if (d[0] == 13) break;
    if (layer.nfields >= kDbfMaxFields) gisReadError(layer.dbfUnit, "", "ERROR 0401 - Exceeded maximum number of dbf Fields.");
    if (!f.readBytes(d + 1, 31)) dbfHeaderEnd(layer);
    const int i = ++layer.nfields;
    layer.fieldName[i] = cleanAttributeNameIn(std::string_view(reinterpret_cast<const char*>(d), 11), codePage, 11);
    layer.fieldType[i] = static_cast<char>(d[11]);
    const int length = d[16];
    if (length < 1) {
      gisReadError(layer.dbfUnit, "",
                   "ERROR 0402 - dbf field length of " + gisText::plainInt(length) +
                       " is outside allowable range of 1 to 255.");
    }
    layer.fieldLength[i] = length;
    layer.fieldDecimals[i] = d[17];
    layer.recordLength += length;
  }
  if (layer.nfields == 0) gisReadError(layer.dbfUnit, "", "ERROR 0319 - No attributes specified in .dbf file.");

  // The records start where the header says (some writers keep bytes after the terminator), and each
  // record takes the length the header gives; a header that contradicts its own fields is refused.
  const int descriptorsEnd = 32 * layer.nfields + 33;
  if (layer.headerLength < descriptorsEnd || static_cast<std::uint64_t>(layer.headerLength) > fileSize) {
    dbfHeaderDamaged(layer, "Header length " + gisText::plainInt(layer.headerLength) + " does not fit " +
                                gisText::plainInt(layer.nfields) + " fields and a file of " +
                                gisText::plainInt(static_cast<long long>(fileSize)) + " bytes.");
  }
  if (layer.recordStride < layer.recordLength + 1) {
    dbfHeaderDamaged(layer, "Record length " + gisText::plainInt(layer.recordStride) + " is shorter than its fields (" +
                                gisText::plainInt(layer.recordLength + 1) + " bytes).");
  }

  std::string line = gisText::plainInt(layer.nfields) + " DBF Fields (Name [#/Type/Length]): ";
  for (int i = 1; i <= layer.nfields; ++i) {
    line += osConsoleTextOf(layer.fieldName[i], codePage) + " [" + gisText::plainInt(i) + "/" + std::string(1, layer.fieldType[i]) + "/" +
            gisText::plainInt(layer.fieldLength[i]) + "]  ";
  }
  consoleWriteLine(line);
  GisState& g = gisState();
  if (g.gisLogUnit > 0 && unitIsOpen(g.gisLogUnit)) unitFile(g.gisLogUnit).writeLine(line);
  f.seek(static_cast<std::uint64_t>(layer.headerLength));
  layer.nrecDone = 0;
  layer.recordsPassed = 0;
}

bool dbfPassDeletedRecord(DbfLayer& layer) {
  if (layer.dbfUnit <= 0) return false;
  UnitFile& f = unitFile(layer.dbfUnit);
  const std::uint64_t at = f.tell();
  unsigned char flag = 0;
  const bool got = f.readBytes(&flag, 1);
  f.seek(at);
  if (!got || flag != '*') return false;
  const std::uint64_t stride = static_cast<std::uint64_t>(std::max(layer.recordStride, layer.recordLength + 1));
  if (at + stride > f.size())
    gisReadError(layer.dbfUnit, recordWhere(layer), "ERROR 0408 - End of .dbf file encountered whilst reading record.");
  f.seek(at + stride);
  ++layer.recordsPassed;
  return true;
}

void dbfReadRecord(DbfLayer& layer, bool& endOfData, std::string& line) {
  line.clear();
  UnitFile& f = unitFile(layer.dbfUnit);
  GisState& g = gisState();
  std::string& buffer = g.textBuffer;
  const std::size_t body = static_cast<std::size_t>(std::max(layer.recordStride - 1, layer.recordLength));
  for (;;) {
    unsigned char flag = 0;
    if (!f.readBytes(&flag, 1))
      gisReadError(layer.dbfUnit, recordWhere(layer), "ERROR 0408 - End of .dbf file encountered whilst reading record.");
    if (flag == 26) {
      if (layer.nrecDone != layer.nrecHeader) {
        gisSetMessage("WARNING 0405 - Insufficient number of records found in .dbf file.",
                      "               Found " + gisText::plainInt(layer.nrecDone) + ", expecting " +
                          gisText::plainInt(layer.nrecHeader) + ".");
        gisWriteMessage(0);
      }
      endOfData = true;
      return;
    }
    if (flag != '*' && flag != ' ' && flag != 0) {
      gisReadError(layer.dbfUnit, recordWhere(layer), "ERROR 0406 - Unrecognised record identifier found in .dbf file.",
                   "Character = " + std::string(1, static_cast<char>(flag)) + " [" + gisText::plainInt(flag) + "]",
                   "Data line thus far = " + line);
    }
    buffer.resize(body);
    if (body > 0 && !f.readBytes(buffer.data(), body))
      gisReadError(layer.dbfUnit, recordWhere(layer), "ERROR 0408 - End of .dbf file encountered whilst reading record.");
    ++layer.recordsPassed;
    if (flag == '*') continue;
    ++layer.nrecDone;
    std::size_t at = 0;
    for (int i = 1; i <= layer.nfields; ++i) {
      const std::size_t length = static_cast<std::size_t>(layer.fieldLength[i]);
      std::string_view field(buffer.data() + at, length);
      at += length;
      const char type = layer.fieldType[i];
      if (type == 'C' || type == 'c') {
        appendQuotedValue(line, withoutTrailingBlanks(field));
      } else {
        // A number too wide for its field was stored as asterisks: it has no value, not the value 0.
        const std::size_t first = field.find_first_not_of(' ');
        if (first != std::string_view::npos && field[first] != '*') {
          const std::string_view text = withoutTrailingBlanks(field.substr(first));
          // Not a number, and a text that would split or end the line: kept whole as one quoted value.
          if (endsFreeFormValue(text)) {
            appendQuotedValue(line, text);
          } else {
            line += withoutTrailingBlanks(field);
          }
        }
      }
      if (i < layer.nfields) line += ',';
    }
    return;
  }
}
