#!/bin/bash
# Builds everything and runs every test: the unit tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, each fuzz target for about 30 s, the whole test suite (unit,
# conformance, render, desktop and Wine tests) of the normal build, then, on their own, the
# package tests, which install the Debian package on this machine and remove it again. CTest's
# summary of that last run ends the output.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=$(nproc)
fuzz_seconds=${EMBERSPIRE_FUZZ_SECONDS:-30}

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

echo "== Fuzz targets, ${fuzz_seconds} s each"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DEMBERSPIRE_FUZZ=ON -DEMBERSPIRE_TESTS=OFF -DEMBERSPIRE_BENCH=OFF
cmake --build build-fuzz -j "$jobs"
if [ -d build-fuzz/bin ]; then
  for target in build-fuzz/bin/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus="build-fuzz/fuzz-corpus/$name"
    mkdir -p "$corpus"
    seeds=()
    [ -d "fuzz/corpus/${name#fuzz_}" ] && seeds=("fuzz/corpus/${name#fuzz_}")
    [ -d "build-fuzz/fuzz-seeds/${name#fuzz_}" ] && seeds+=("build-fuzz/fuzz-seeds/${name#fuzz_}")
    log="build-fuzz/fuzz-logs/$name.log"
    mkdir -p build-fuzz/fuzz-logs
    echo "-- $name (log: $log)"
    if ! "$target" -max_total_time="$fuzz_seconds" -print_final_stats=1 -rss_limit_mb=1024 \
        -malloc_limit_mb=1024 \
        "$corpus" "${seeds[@]}" >"$log" 2>&1; then
      tail -n 60 "$log"
      echo "$name found a fault; the input is named in $log"
      exit 1
    fi
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done )' "$log" || tail -n 3 "$log"
  done
fi

echo "== All tests"
ctest --test-dir build -LE package --output-on-failure -j "$jobs"

echo "== The Debian package, installed, used, removed and purged"
ctest --test-dir build -L package --output-on-failure
