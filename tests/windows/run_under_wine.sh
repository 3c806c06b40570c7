#!/bin/bash
# tests/windows/run_under_wine.sh BUILD [CTEST OPTION ...]: runs the tests of a Windows build
# made on Linux (BUILD, configured with cmake/mingw-w64-x86_64.cmake) under Debian's Wine.
# The Wine prefix lives in BUILD/wine-prefix, so the user's own ~/.wine is left alone. One
# Wine server serves the whole run: started persistent here and stopped at the end, so
# that no test program pays for starting one.
set -u
BUILD=$(cd "$1" && pwd) || exit 2
shift
WINE64=$(command -v wine64 || echo /usr/lib/wine/wine64)
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export WINEPREFIX=$BUILD/wine-prefix
export WINEDEBUG=-all
# No dialog offering to download Mono or Gecko when the prefix is made: no test needs them.
export WINEDLLOVERRIDES="mscoree=;mshtml="
mkdir -p "$WINEPREFIX"
"$WINESERVER" -p || exit 2
trap '"$WINESERVER" -k 2>/dev/null' EXIT
# The first program in a prefix starts Wine's own services, which then keep that program's
# output open until the server stops; ctest would wait for them. Starting them here, with
# their output elsewhere, also makes the prefix the first time.
"$WINE64" wineboot < /dev/null > /dev/null 2>&1
cd "$BUILD" && ctest --output-on-failure "$@"
