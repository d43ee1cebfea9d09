# 64-bit Windows programs with Debian's mingw-w64. Programs built here (configure checks, tests) run
# under Wine's 64-bit loader (not on PATH), through scripts/wine-run.sh, which tries again a start that
# Wine itself failed.
set(KESTRUM_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR bash ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
