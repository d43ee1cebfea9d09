#include "foundation/unit_file.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/byte_order.h"
#include "foundation/units.h"
#include "platform/console.h"

namespace {

constexpr std::size_t kBufferSize = 1 << 20;

bool pathExists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameIgnoringCase(const std::string& a, const char* b) {
  std::size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// The single entry of folder that matches leaf ignoring case; empty when none or more than one.
std::string findIgnoringCase(const std::string& folder, const std::string& leaf) {
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return std::string();
  std::string found;
  int matches = 0;
  while (dirent* e = ::readdir(d)) {
    if (sameIgnoringCase(leaf, e->d_name)) {
      found = e->d_name;
      ++matches;
    }
  }
  ::closedir(d);
  return matches == 1 ? found : std::string();
}

}  // namespace

std::string osPath(std::string_view name) {
  std::string p(name);
  for (char& c : p)
    if (c == '\\') c = '/';
  if (p.empty() || pathExists(p)) return p;
  // Walk the components, replacing each missing one by its single case-insensitive match.
  std::string built;
  std::size_t pos = 0;
  if (p[0] == '/') {
    built = "/";
    pos = 1;
  }
  while (pos <= p.size()) {
    std::size_t next = p.find('/', pos);
    if (next == std::string::npos) next = p.size();
    std::string part = p.substr(pos, next - pos);
    if (!part.empty()) {
      std::string candidate = built + part;
      if (!pathExists(candidate) && part != "." && part != "..") {
        std::string match = findIgnoringCase(built.empty() ? std::string(".") : built, part);
        if (match.empty()) return p;  // nothing matches: the name as given
        candidate = built + match;
      }
      built = candidate;
    }
    if (next < p.size()) built += '/';
    pos = next + 1;
  }
  return built;
}

bool fileExists(std::string_view name) { return pathExists(osPath(name)); }

UnitFile::~UnitFile() { closeQuietly(); }

bool UnitFile::open(std::string_view name, OpenHow how, bool bigEndian) {
  closeQuietly();
  name_ = std::string(name);
  bigEndian_ = bigEndian;
  failed_ = false;
  std::string p = osPath(name);
  const char* mode = "rb";
  switch (how) {
    case OpenHow::Read: mode = "rb"; break;
    case OpenHow::Replace: mode = "w+b"; break;
    case OpenHow::Append: mode = "ab"; break;
    case OpenHow::Keep: mode = pathExists(p) ? "r+b" : "w+b"; break;
  }
  fp_ = std::fopen(p.c_str(), mode);
  if (!fp_) return false;
  buffer_ = new char[kBufferSize];
  std::setvbuf(fp_, buffer_, _IOFBF, kBufferSize);
  return true;
}

bool UnitFile::readLine(std::string& line) {
  line.clear();
  if (!fp_) return false;
  // getline keeps NUL bytes inside a damaged line instead of cutting the line there.
  ssize_t n = ::getline(&lineBuf_, &lineCap_, fp_);
  if (n < 0) return false;
  std::size_t len = static_cast<std::size_t>(n);
  if (len > 0 && lineBuf_[len - 1] == '\n') --len;
  if (len > 0 && lineBuf_[len - 1] == '\r') --len;
  line.assign(lineBuf_, len);
  return true;
}

void UnitFile::write(std::string_view text) { writeBytes(text.data(), text.size()); }

void UnitFile::writeLine(std::string_view text) {
  writeBytes(text.data(), text.size());
  writeBytes("\n", 1);
}

void UnitFile::writeBytes(const void* data, std::size_t n) {
  if (!fp_) writeFailed();
  if (n == 0) return;
  if (std::fwrite(data, 1, n, fp_) != n) writeFailed();
}

void UnitFile::writeI16(std::int16_t v) {
  unsigned char b[2];
  auto u = static_cast<std::uint16_t>(v);
  if (bigEndian_) {
    b[0] = static_cast<unsigned char>(u >> 8);
    b[1] = static_cast<unsigned char>(u);
  } else {
    putLE16(b, u);
  }
  writeBytes(b, 2);
}

void UnitFile::writeI32(std::int32_t v) {
  unsigned char b[4];
  bigEndian_ ? putBEi32(b, v) : putLEi32(b, v);
  writeBytes(b, 4);
}

void UnitFile::writeF32(float v) {
  unsigned char b[4];
  bigEndian_ ? putBEf32(b, v) : putLEf32(b, v);
  writeBytes(b, 4);
}

void UnitFile::writeF64(double v) {
  unsigned char b[8];
  bigEndian_ ? putBEf64(b, v) : putLEf64(b, v);
  writeBytes(b, 8);
}

bool UnitFile::readBytes(void* data, std::size_t n) {
  if (!fp_) return false;
  return std::fread(data, 1, n, fp_) == n;
}

bool UnitFile::readI16(std::int16_t& v) {
  unsigned char b[2];
  if (!readBytes(b, 2)) return false;
  v = static_cast<std::int16_t>(bigEndian_ ? ((b[0] << 8) | b[1]) : getLE16(b));
  return true;
}

bool UnitFile::readI32(std::int32_t& v) {
  unsigned char b[4];
  if (!readBytes(b, 4)) return false;
  v = bigEndian_ ? getBEi32(b) : getLEi32(b);
  return true;
}

bool UnitFile::readF32(float& v) {
  unsigned char b[4];
  if (!readBytes(b, 4)) return false;
  v = bigEndian_ ? getBEf32(b) : getLEf32(b);
  return true;
}

bool UnitFile::readF64(double& v) {
  unsigned char b[8];
  if (!readBytes(b, 8)) return false;
  v = bigEndian_ ? getBEf64(b) : getLEf64(b);
  return true;
}

bool UnitFile::atEnd() {
  if (!fp_) return true;
  int c = std::fgetc(fp_);
  if (c == EOF) return true;
  std::ungetc(c, fp_);
  return false;
}

void UnitFile::seek(std::uint64_t offset) {
  if (fp_ && std::fseek(fp_, static_cast<long>(offset), SEEK_SET) != 0) writeFailed();
}

std::uint64_t UnitFile::tell() {
  if (!fp_) return 0;
  long p = std::ftell(fp_);
  return p < 0 ? 0 : static_cast<std::uint64_t>(p);
}

std::uint64_t UnitFile::size() {
  if (!fp_) return 0;
  std::fflush(fp_);
  struct stat st;
  if (::fstat(fileno(fp_), &st) != 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

bool UnitFile::closeQuietly() {
  bool ok = true;
  if (fp_) {
    if (std::ferror(fp_)) ok = false;
    if (std::fclose(fp_) != 0) ok = false;
    fp_ = nullptr;
  }
  delete[] buffer_;
  buffer_ = nullptr;
  std::free(lineBuf_);
  lineBuf_ = nullptr;
  lineCap_ = 0;
  if (failed_) ok = false;
  return ok;
}

void UnitFile::close() {
  if (!closeQuietly()) {
    failed_ = false;
    writeFailed();
  }
}

void UnitFile::writeFailed() {
  failed_ = true;
  consoleWriteLine();
  consoleWriteLine("ERROR - Could not write file: " + name_);
  EXITS();
}
