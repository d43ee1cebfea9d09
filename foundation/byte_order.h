// Little- and big-endian numbers in byte buffers, through memcpy: the only place where the program
// decides the byte order of a binary layout (shapefiles, .dbf, .dat, grids).
#pragma once

#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>

// Every binary record (shapefile and .dbf headers, .dat steps, grids) is laid out from these facts, on the
// 32-bit Windows build as on the others: 8-bit bytes, IEEE 754 reals of 4 and 8 bytes, and counts read
// from 32-bit fields into int.
static_assert(CHAR_BIT == 8, "binary layouts need 8-bit bytes");
static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559, "4-byte IEEE 754 float needed");
static_assert(sizeof(double) == 8 && std::numeric_limits<double>::is_iec559, "8-byte IEEE 754 double needed");
static_assert(sizeof(int) == 4, "counts of 32-bit fields are held in int");

inline void putLE16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
inline void putLE32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline void putBE32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[3 - i] = static_cast<unsigned char>(v >> (8 * i));
}
inline void putLE64(unsigned char* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline void putBE64(unsigned char* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[7 - i] = static_cast<unsigned char>(v >> (8 * i));
}
inline void putLEi32(unsigned char* p, std::int32_t v) { putLE32(p, static_cast<std::uint32_t>(v)); }
inline void putBEi32(unsigned char* p, std::int32_t v) { putBE32(p, static_cast<std::uint32_t>(v)); }
inline void putLEf32(unsigned char* p, float v) {
  std::uint32_t u;
  std::memcpy(&u, &v, 4);
  putLE32(p, u);
}
inline void putBEf32(unsigned char* p, float v) {
  std::uint32_t u;
  std::memcpy(&u, &v, 4);
  putBE32(p, u);
}
inline void putLEf64(unsigned char* p, double v) {
  std::uint64_t u;
  std::memcpy(&u, &v, 8);
  putLE64(p, u);
}
inline void putBEf64(unsigned char* p, double v) {
  std::uint64_t u;
  std::memcpy(&u, &v, 8);
  putBE64(p, u);
}

inline std::uint16_t getLE16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t getLE32(const unsigned char* p) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
inline std::uint32_t getBE32(const unsigned char* p) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | p[i];
  return v;
}
inline std::uint64_t getLE64(const unsigned char* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
inline std::uint64_t getBE64(const unsigned char* p) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
  return v;
}
inline std::int32_t getLEi32(const unsigned char* p) { return static_cast<std::int32_t>(getLE32(p)); }
inline std::int32_t getBEi32(const unsigned char* p) { return static_cast<std::int32_t>(getBE32(p)); }
inline float getLEf32(const unsigned char* p) {
  std::uint32_t u = getLE32(p);
  float v;
  std::memcpy(&v, &u, 4);
  return v;
}
inline float getBEf32(const unsigned char* p) {
  std::uint32_t u = getBE32(p);
  float v;
  std::memcpy(&v, &u, 4);
  return v;
}
inline double getLEf64(const unsigned char* p) {
  std::uint64_t u = getLE64(p);
  double v;
  std::memcpy(&v, &u, 8);
  return v;
}
inline double getBEf64(const unsigned char* p) {
  std::uint64_t u = getBE64(p);
  double v;
  std::memcpy(&v, &u, 8);
  return v;
}
