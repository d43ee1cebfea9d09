# 32-bit Windows programs with Debian's mingw-w64. Nothing built with it can run on these machines
# (their kernel has no 32-bit emulation), so it names no emulator.
set(KESTRUM_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
