#!/bin/bash
# Frame rate and CPU cost of the X11 saver against XScreenSaver's atlantis, in one run, on a
# private Xvfb (GLX on Mesa's llvmpipe). Every saver draws into the root window, pinned to the same
# CPUs, paced (its own default rate) and unpaced (delay 0), with llvmpipe's default thread count
# and with LP_NUM_THREADS=2. A preloaded swap counter (build/lib/libswap_counter.so) measures the
# process's own CPU time (every thread) over the swaps of a fixed window after a warm-up.
# Where sway is installed, the Wayland front end's --fullscreen on a private headless sway of the
# same size (EGL on llvmpipe) follows, measured the same way ("wayland" rows). Each row also gives
# the peak resident memory and the time from launch to the first swap.
# Prints a table with each row's ratios to atlantis; asserts nothing. Needs the packages in
# scripts/deps/bench.txt.
#
#   bash bench/x11-savers.sh [BUILD_DIR]
# Environment: BENCH_CPUS (taskset list, default 0-3), BENCH_SIZE (default 1280x720),
# BENCH_WARMUP and BENCH_SECONDS (default 3 and 10), BENCH_THREADS (default "default 2"),
# BENCH_BEFORE (another build's emberspire, measured in the same run as "before"), BENCH_SEED
# (the clock reading every saver seeds its show from, so that each plays the same show; empty:
# the real clock).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
cpus=${BENCH_CPUS:-0-3}
size=${BENCH_SIZE:-1280x720}
warmup=${BENCH_WARMUP:-3}
seconds=${BENCH_SECONDS:-10}
threads=${BENCH_THREADS:-default 2}
seed=${BENCH_SEED-1700000000}
atlantis=/usr/libexec/xscreensaver/atlantis
counter="$build/lib/libswap_counter.so"

. "$top/bench/private-display.sh"
bench_require "$build/bin/emberspire" "$counter" "$atlantis"

bench_begin

bench_start_displays "$work" "$size"

# run NAME LP_THREADS PACING COMMAND...: one measured run; prints one table row.
run() {
  local name=$1 lp=$2 pacing=$3
  shift 3
  local report="$work/report"
  rm -f "$report"
  local lpenv=()
  [ "$lp" = default ] || lpenv=(LP_NUM_THREADS="$lp")
  env "${lpenv[@]}" LD_PRELOAD="$counter" SWAP_COUNTER_REPORT="$report" \
    SWAP_COUNTER_TIME="$seed" SWAP_COUNTER_WARMUP="$warmup" SWAP_COUNTER_SECONDS="$seconds" \
    SWAP_COUNTER_LAUNCH="$(date +%s.%N)" taskset -c "$cpus" "$@" >"$work/saver.log" 2>&1 &
  local pid=$!
  saver_pid=$pid
  local limit=$(( (warmup + seconds + 30) * 10 ))
  bench_wait_for "$report" "$pid" "$limit"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  saver_pid=
  if [ ! -s "$report" ]; then
    printf '| %-22s | %-7s | %-8s | no report (see below) |\n' "$name" "$lp" "$pacing"
    tail -n 5 "$work/saver.log" | sed 's/^/    /'
    return
  fi
  read -r frames wall cpu rss first <"$report"
  # atlantis's own row is the yardstick for the rows after it with the same threads and pacing.
  local key="$lp-$pacing"
  if [ "$name" = atlantis ]; then
    yardstick[$key]="$frames $wall $cpu"
  fi
  read -r aframes awall acpu <<<"${yardstick[$key]:-0 1 0}"
  awk -v n="$name" -v lp="$lp" -v p="$pacing" -v f="$frames" -v w="$wall" -v c="$cpu" \
      -v r="$rss" -v s="$first" -v af="$aframes" -v aw="$awall" -v ac="$acpu" 'BEGIN {
    fps = f / w; load = c * 100 / w
    afps = af / aw; aload = ac * 100 / aw
    printf "| %-22s | %-7s | %-8s | %6.1f | %8.1f | %7.0f | %8.0f | %7.0f | %6.2f | %6.2f |\n",
      n, lp, p, fps, c * 1000 / f, load, s, r / 1024,
      (afps > 0 ? fps / afps : 0), (aload > 0 ? load / aload : 0) }'
}
declare -A yardstick

echo "Xvfb $DISPLAY${wayland:+ and headless sway} at $size; CPUs $cpus; ${warmup} s warm-up," \
  "${seconds} s measured per row"
glxinfo -B 2>/dev/null | grep -E 'OpenGL renderer' || true
echo
head="| saver                  | threads | pacing   |    fps | CPU ms/f | CPU %   | 1st ms   |"
rule="|------------------------|---------|----------|--------|----------|---------|----------|"
printf '%s RSS MB  | fps/at | CPU/at |\n%s---------|--------|--------|\n' "$head" "$rule"
show="$build/bin/emberspire"
for lp in $threads; do
  run "atlantis" "$lp" paced "$atlantis" -root
  run "atlantis" "$lp" unpaced "$atlantis" -root -delay 0
  for program in "$show" ${BENCH_BEFORE:+"$BENCH_BEFORE"}; do
    label=emberspire
    [ "$program" = "$show" ] || label=before
    for bg in sky fog; do
      run "$label 6 $bg" "$lp" paced "$program" --root --dragons 6 --trails --background "$bg"
      run "$label 6 $bg" "$lp" unpaced "$program" --root --dragons 6 --trails --background "$bg" \
        --delay 0
    done
  done
  run "emberspire 1 sky" "$lp" paced "$show" --root --dragons 1 --trails --background sky
  run "emberspire 1 sky" "$lp" unpaced "$show" --root --dragons 1 --trails --background sky \
    --delay 0
  [ -n "$wayland" ] || continue
  for bg in sky fog; do
    on_wayland=(env WAYLAND_DISPLAY="$wayland" "$show" --wayland --fullscreen --dragons 6 --trails
                --background "$bg")
    run "wayland 6 $bg" "$lp" paced "${on_wayland[@]}"
    run "wayland 6 $bg" "$lp" unpaced "${on_wayland[@]}" --delay 0
  done
done
echo
echo "CPU % counts every thread (100 = one core); 1st ms is launch to the first swap; RSS MB is"
echo "the peak resident memory. Neither Xvfb's nor sway's own CPU is counted."
echo "fps/at and CPU/at: the row's frame rate and CPU % over atlantis's with the same threads and"
echo "pacing in this run (goal: fps/at at least 1 unpaced, CPU/at at most 1 paced)."
