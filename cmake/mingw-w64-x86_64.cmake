# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (posix thread model, which the
# C++ standard library's threads and clocks are built on). Everything is linked statically,
# so zemur.exe needs no DLL beyond the ones every Windows ships.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The linker leaves the PE header's time stamp at zero, so that the same sources link to the
# same zemur.exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

# Tests and other programs the build runs go through Debian's wine64, which is not on the
# PATH but in Wine's own library folder.
find_program(ZEMUR_WINE64 wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(ZEMUR_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZEMUR_WINE64})
endif()
