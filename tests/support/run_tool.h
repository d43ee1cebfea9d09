// Runs a command line (a peer tool such as ogrinfo) and gives what it printed, standard error included.
#pragma once

#include <cstdio>
#include <string>

inline std::string runTool(const std::string& command) {
  std::string out;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}
