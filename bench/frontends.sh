#!/bin/bash
# The Linux front ends side by side with XScreenSaver's atlantis, in one run on Mesa's llvmpipe:
# X11 --root on a private Xvfb, Wayland --fullscreen on a private headless sway (60 Hz), atlantis
# -root on the same Xvfb. Each saver runs paced (its own default rate) and unpaced (delay 0),
# pinned to the same CPUs; a preloaded swap counter (build/lib/libswap_counter.so) measures the
# process's CPU time (every thread) over the swaps of a fixed window after a warm-up, its peak
# resident memory and its launch to the first swap. Every row is run once, then again, so that the
# machine's load drifts alike over all rows; each figure is the median over the repetitions.
# Prints a table; asserts nothing. Needs the packages in scripts/deps/bench.txt and sway.
#
#   bash bench/frontends.sh [BUILD_DIR]
# Environment: BENCH_CPUS (taskset list, default 0-3), BENCH_SIZE (default 1280x720),
# BENCH_THREADS (LP_NUM_THREADS, "default" for llvmpipe's own choice), BENCH_WARMUP and
# BENCH_SECONDS (default 3 and 8), BENCH_REPEATS (default 3), BENCH_BEFORE (another build's
# emberspire, measured in the same run as "before"), BENCH_SEED (the clock reading every saver
# seeds its show from; empty: the real clock), BENCH_BACKGROUND (sky or fog, default sky).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
cpus=${BENCH_CPUS:-0-3}
size=${BENCH_SIZE:-1280x720}
lp=${BENCH_THREADS:-default}
warmup=${BENCH_WARMUP:-3}
seconds=${BENCH_SECONDS:-8}
repeats=${BENCH_REPEATS:-3}
seed=${BENCH_SEED-1700000000}
background=${BENCH_BACKGROUND:-sky}
atlantis=/usr/libexec/xscreensaver/atlantis
counter="$build/lib/libswap_counter.so"

. "$top/bench/private-display.sh"
bench_require "$build/bin/emberspire" "$counter" "$atlantis"

bench_begin

bench_start_displays "$work" "$size"
lpenv=()
[ "$lp" = default ] || lpenv=(LP_NUM_THREADS="$lp")

# measure SYSTEM COMMAND...: one run; prints the counter's line
# "frames wall_seconds cpu_seconds peak_rss_kb first_swap_ms", or nothing without a report.
measure() {
  local system=$1
  shift
  local report="$work/report" display=()
  rm -f "$report"
  [ "$system" = wayland ] && display=(WAYLAND_DISPLAY="$wayland")
  env "${lpenv[@]}" "${display[@]}" LD_PRELOAD="$counter" SWAP_COUNTER_REPORT="$report" \
    SWAP_COUNTER_TIME="$seed" SWAP_COUNTER_WARMUP="$warmup" SWAP_COUNTER_SECONDS="$seconds" \
    SWAP_COUNTER_LAUNCH="$EPOCHREALTIME" taskset -c "$cpus" "$@" >"$work/saver.log" 2>&1 &
  saver_pid=$!
  for _ in $(seq $(( (warmup + seconds + 30) * 10 ))); do
    [ -s "$report" ] && break
    kill -0 "$saver_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$saver_pid" 2>/dev/null || true
  wait "$saver_pid" 2>/dev/null || true
  saver_pid=
  # A display server still freeing the last client answers the next one late.
  sleep 0.5
  [ -s "$report" ] && cat "$report"
  return 0
}

# The rows: label, pacing, display system, then the command.
rows=()
add() { rows+=("$(printf '%s\t' "$@")"); }
programs=("$build/bin/emberspire")
[ -n "${BENCH_BEFORE:-}" ] && programs+=("$BENCH_BEFORE")
label() { [ "$1" = "$build/bin/emberspire" ] && echo after || echo before; }
show=(--dragons 6 --trails --background "$background")
for pacing in paced unpaced; do
  delay=()
  [ "$pacing" = unpaced ] && delay=(-delay 0)
  add "atlantis -root" "$pacing" x11 "$atlantis" -root "${delay[@]}"
  for program in "${programs[@]}"; do
    add "$(label "$program") x11 --root" "$pacing" x11 "$program" --x11 --root "${show[@]}" \
      "${delay[@]}"
    [ -n "$wayland" ] && add "$(label "$program") wayland --fullscreen" "$pacing" wayland \
      "$program" --wayland --fullscreen "${show[@]}" "${delay[@]}"
  done
done

for run in $(seq "$repeats"); do
  index=0
  for row in "${rows[@]}"; do
    IFS=$'\t' read -r -a fields <<<"$row"
    measure "${fields[2]}" "${fields[@]:3}" >>"$work/figures-$index"
    index=$((index + 1))
  done
done

# median FILE COLUMN-EXPRESSION: the median over the repetitions of a figure worked out from one
# report line ($1 frames, $2 wall, $3 CPU, $4 peak RSS kB, $5 first swap ms).
median() {
  [ -s "$1" ] || { echo nan; return; }
  awk "{ print $2 }" "$1" | sort -g | awk '{ v[NR] = $1 }
    END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

echo "Xvfb $DISPLAY${wayland:+ and headless sway} at $size; LP_NUM_THREADS $lp; CPUs $cpus;" \
  "$background; ${warmup} s warm-up, ${seconds} s measured, median of $repeats runs a row"
glxinfo -B 2>/dev/null | grep -E 'OpenGL renderer' || true
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) CPUs"
echo
format='| %-27s | %6s | %-11s | %7s | %8s | %5s | %5s | %6s | %7s |\n'
printf "$format" saver "paced" "" unpaced "" "fps" "CPU" "peak" "1st"
printf "$format" "" fps "CPU % range" fps "CPU ms/f" "p/u" "p/u" "RSS MB" "swap ms"
printf '|-----------------------------|--------|-------------|---------|----------|-------|-------|--------|---------|\n'
# The paced rows come first, then the unpaced ones in the same order.
half=$(( ${#rows[@]} / 2 ))
for index in $(seq 0 $((half - 1))); do
  IFS=$'\t' read -r -a fields <<<"${rows[$index]}"
  paced="$work/figures-$index" unpaced="$work/figures-$((index + half))"
  pfps=$(median "$paced" '$1 / $2')
  pload=$(median "$paced" '$3 * 100 / $2')
  prange=$(awk '{ l = $3 * 100 / $2; if (NR == 1 || l < lo) lo = l; if (NR == 1 || l > hi) hi = l }
    END { if (NR) printf "%.0f-%.0f", lo, hi }' "$paced")
  ufps=$(median "$unpaced" '$1 / $2')
  uload=$(median "$unpaced" '$3 * 100 / $2')
  ucost=$(median "$unpaced" '$3 * 1000 / $1')
  rss=$(median "$paced" '$4 / 1024')
  first=$(median "$paced" '$5')
  awk -v n="${fields[0]}" -v pf="$pfps" -v pl="$pload" -v uf="$ufps" -v ul="$uload" \
      -v uc="$ucost" -v r="$rss" -v s="$first" -v f="$format" -v pr="$prange" 'BEGIN {
    printf f, n, sprintf("%.1f", pf), sprintf("%.0f %s", pl, pr), sprintf("%.1f", uf),
      sprintf("%.1f", uc), (uf > 0 ? sprintf("%.2f", pf / uf) : "-"),
      (ul > 0 ? sprintf("%.2f", pl / ul) : "-"), sprintf("%.0f", r), sprintf("%.0f", s) }'
done
echo
echo "CPU % counts every thread (100 = one core), median and range over the runs. p/u: paced over"
echo "unpaced, frame rate and CPU %. Wayland frames wait for the compositor's frame callbacks even"
echo "unpaced, so its unpaced rate stops at the output's refresh (60 Hz)."
echo "Peak RSS and launch to the first swap are the paced runs'."
