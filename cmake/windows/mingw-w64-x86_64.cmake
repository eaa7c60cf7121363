# Cross-builds for 64-bit Windows with Debian's mingw-w64 (POSIX threads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RYKDBG_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RYKDBG_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RYKDBG_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${RYKDBG_MINGW_TRIPLET}-windres)

# Libraries and packages come from the cross root only: the host's would be
# Linux binaries. Header-only libraries are taken from the host by
# RykDbgWindows.cmake, one folder each. RYKDBG_FIND_ROOTS adds roots of a
# program's own, such as where the package was installed.
set(CMAKE_FIND_ROOT_PATH /usr/${RYKDBG_MINGW_TRIPLET} ${RYKDBG_FIND_ROOTS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
