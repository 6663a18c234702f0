#!/bin/bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for
# $EMBERSPIRE_FUZZ_SECONDS (30 unless set) seconds from its kept corpus and its seeds. Stops with
# the fault's last lines and exit code 1 at the first target that finds one.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=$(nproc)
fuzz_seconds=${EMBERSPIRE_FUZZ_SECONDS:-30}

echo "== Fuzz targets, ${fuzz_seconds} s each"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DEMBERSPIRE_FUZZ=ON -DEMBERSPIRE_TESTS=OFF -DEMBERSPIRE_BENCH=OFF
cmake --build build-fuzz -j "$jobs"
[ -d build-fuzz/bin ] || exit 0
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
