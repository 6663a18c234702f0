#!/bin/bash
# Builds everything and runs every test: the unit tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, each fuzz target for about 30 s (scripts/fuzz.sh), the whole test
# suite (unit, conformance, render, desktop and Wine tests) of the normal build, then, on their
# own, the package tests, which install the Debian package on this machine and remove it again.
# CTest's summary of that last run ends the output.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=$(nproc)

"$top/scripts/bootstrap.sh"
echo "== Formatting"
"$top/scripts/check-format.sh"
"$top/scripts/build.sh"

echo "== Unit tests under AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DEMBERSPIRE_WERROR=ON -DEMBERSPIRE_SANITIZE=ON \
  -DEMBERSPIRE_BENCH=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -L unit --output-on-failure -j "$jobs"

"$top/scripts/fuzz.sh"

echo "== All tests"
ctest --test-dir build -LE package --output-on-failure -j "$jobs"

echo "== The Debian package, installed, used, removed and purged"
ctest --test-dir build -L package --output-on-failure
