// A Windows program for the end-to-end tests, which holds a file open as another program would while the
// program under test runs: `kestrum_hold_file FILE` opens FILE to read it, with leave for others to read
// and write it but not to delete or rename it (no FILE_SHARE_DELETE), makes FILE.held once it holds it,
// and lets go when FILE.release appears (after two minutes at the latest). Never installed or shipped.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::wstring wide(const char* s) {
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
  std::wstring w(n > 0 ? static_cast<std::size_t>(n) : 0, L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, s, -1, w.data(), n);
  if (!w.empty()) w.pop_back();
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::puts("usage: kestrum_hold_file FILE");
    return 2;
  }
  const std::wstring file = wide(argv[1]);
  const HANDLE h = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    std::printf("cannot open %s: Windows error %lu\n", argv[1], ::GetLastError());
    return 1;
  }
  std::printf("holding %s\n", argv[1]);
  std::fflush(stdout);
  const HANDLE marker = ::CreateFileW((file + L".held").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (marker != INVALID_HANDLE_VALUE) ::CloseHandle(marker);
  const std::wstring release = file + L".release";
  for (int waited = 0; waited < 2400 && ::GetFileAttributesW(release.c_str()) == INVALID_FILE_ATTRIBUTES; ++waited)
    ::Sleep(50);
  ::CloseHandle(h);
  return 0;
}
