# Cross-compiles TARNEX for 32-bit Windows with Debian's mingw-w64:
#   cmake -S . -B build/win-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR x86)
set(TARNEX_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
# Large-address-aware: on 64-bit Windows (and under 32-bit wine on a 64-bit kernel) the programs
# get 4 GB of addresses instead of 2. Nothing in them takes an address for a signed number.
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,--large-address-aware")
