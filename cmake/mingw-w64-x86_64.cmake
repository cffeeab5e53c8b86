# Cross-building the Windows console program with MinGW-w64 (posix threads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
# Nothing of the build machine's own libraries may reach the link.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Test programs (and test discovery) run under Wine.
find_program(CIRRUN_WINE NAMES wine wine64 PATHS /usr/bin /usr/lib/wine
             NO_CMAKE_FIND_ROOT_PATH)
if(CIRRUN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CIRRUN_WINE})
endif()
