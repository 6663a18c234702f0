#!/bin/bash
# Builds everything: the Linux program, its tools, tests and data in build/, then the Windows
# screen saver, its zip and its installer (build-win/dist/) in build-win/ from the host-made data.
# Extra arguments go to the host configure.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEMBERSPIRE_WERROR=ON \
  -DEMBERSPIRE_WINDOWS_BUILD_DIR="$top/build-win" "$@"
cmake --build build -j "$jobs"

cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE="$top/cmake/i686-w64-mingw32.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DEMBERSPIRE_WERROR=ON -DEMBERSPIRE_HOST_BUILD_DIR="$top/build"
cmake --build build-win -j "$jobs"
