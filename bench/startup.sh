#!/bin/bash
# Start-up to the first frame of every mode of the Linux program, median of several runs, beside
# the floor of the same display stack measured in the same run. On a private Xvfb (GLX on Mesa's
# llvmpipe) and, where sway is installed, a private headless sway (EGL on llvmpipe).
# - X11 and Wayland modes: launch to the end of the first buffer swap, timed by the preloaded swap
#   counter (build/lib/libswap_counter.so) from the calendar time just before the program starts.
# - --headless --frames 1: launch to exit (the packs, the one frame finished with glFinish and the
#   teardown); it draws nothing on a screen, so this is its whole run.
# - Floor: build/bin/first_swap (a window, a context, one clear and swap) and XScreenSaver's
#   atlantis in the root window, where installed.
# Runs are interleaved (every row once, then again) so that the machine's load drifts alike over
# all rows, with a pause after each: a display server still freeing the last client's windows and
# buffers answers the next one late (tens of ms on Xvfb), which no saver meets in use. "warm"
# means Mesa's on-disk shader cache ($HOME/.cache/mesa_shader_cache) was filled by an unmeasured
# run first; "cold" gives every run an empty cache of its own.
# Prints a table; asserts nothing; the test command does not run it.
#
#   bash bench/startup.sh [BUILD_DIR]
# Environment: BENCH_RUNS (runs per row, default 9), BENCH_SIZE (default 1280x720), BENCH_CPUS
# (taskset list, default all), BENCH_PAUSE (seconds after each run, default 0.5), BENCH_CACHE
# (default "warm"; "warm cold" for both), BENCH_BEFORE (another build's emberspire, measured in the
# same run as "before").
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
runs=${BENCH_RUNS:-9}
size=${BENCH_SIZE:-1280x720}
cpus=${BENCH_CPUS:-}
caches=${BENCH_CACHE:-warm}
pause=${BENCH_PAUSE:-0.5}
atlantis=/usr/libexec/xscreensaver/atlantis
counter="$build/lib/libswap_counter.so"
floor="$build/bin/first_swap"

. "$top/bench/private-display.sh"
bench_require "$build/bin/emberspire" "$build/bin/emberspire-headless" "$counter" "$floor"

bench_begin

bench_start_displays "$work" "$size"
pin=()
[ -z "$cpus" ] || pin=(taskset -c "$cpus")

# cache_env CACHE RUN ROW: sets cache_vars to the environment that puts Mesa's shader cache in the
# state named (an empty folder of that run of that row for "cold", the user's cache for "warm").
cache_vars=()
cache_env() {
  cache_vars=()
  [ "$1" = cold ] && cache_vars=(MESA_SHADER_CACHE_DIR="$work/cold-cache-$2-$3")
  return 0
}

# first_swap_ms CACHE RUN ROW DISPLAYSYSTEM COMMAND...: launch to the first swap, in ms; empty if
# the program never swapped.
first_swap_ms() {
  local cache=$1 run=$2 row=$3 system=$4
  shift 4
  local report="$work/report" display=()
  rm -f "$report"
  [ "$system" = wayland ] && display=(WAYLAND_DISPLAY="$wayland")
  cache_env "$cache" "$run" "$row"
  env "${cache_vars[@]}" "${display[@]}" LD_PRELOAD="$counter" \
    SWAP_COUNTER_REPORT="$report" SWAP_COUNTER_WARMUP=0 SWAP_COUNTER_SECONDS=0 \
    SWAP_COUNTER_LAUNCH="$EPOCHREALTIME" "${pin[@]}" "$@" >"$work/run.log" 2>&1 &
  saver_pid=$!
  for _ in $(seq 300); do
    [ -s "$report" ] && break
    kill -0 "$saver_pid" 2>/dev/null || break
    sleep 0.02
  done
  # Mesa writes its shader cache from a thread of its own: let it finish before the kill.
  [ "$run" = 0 ] && sleep 1
  kill "$saver_pid" 2>/dev/null || true
  wait "$saver_pid" 2>/dev/null || true
  saver_pid=
  sleep "$pause"
  [ -s "$report" ] && awk '{ print $5 }' "$report"
  return 0
}

# exit_ms CACHE RUN ROW COMMAND...: launch to exit, in ms; empty if the program failed.
exit_ms() {
  local cache=$1 run=$2 row=$3
  shift 3
  cache_env "$cache" "$run" "$row"
  local start=$EPOCHREALTIME
  env "${cache_vars[@]}" "${pin[@]}" "$@" >"$work/run.log" 2>&1 || return 0
  local end=$EPOCHREALTIME
  sleep "$pause"
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f\n", (e - s) * 1000 }'
}

# The rows: label, how it is timed, then the command.
rows=()
add() { rows+=("$(printf '%s\t' "$@")"); }
add "first_swap (floor)" "x11 window" x11 "$floor"
[ -x "$atlantis" ] && add "atlantis (floor)" "x11 -root" x11 "$atlantis" -root
programs=("$build/bin/emberspire")
[ -n "${BENCH_BEFORE:-}" ] && programs+=("$BENCH_BEFORE")
show=(--dragons 6 --trails --background sky)
# label PROGRAM: the program's name in the table.
label() { [ "$1" = "$build/bin/emberspire" ] && echo emberspire || echo before; }
# Each mode's programs side by side, so that a program and the one it is compared with follow the
# same rows.
for mode in --root --window --fullscreen; do
  for program in "${programs[@]}"; do
    add "$(label "$program")" "x11 $mode" x11 "$program" --x11 "$mode" "${show[@]}"
  done
done
for program in "${programs[@]}"; do
  add "$(label "$program")" "--headless" exit "$program" --headless --frames 1 --size "$size" \
    "${show[@]}"
done
if [ -n "$wayland" ]; then
  for mode in --window --fullscreen; do
    for program in "${programs[@]}"; do
      add "$(label "$program")" "wayland $mode" wayland "$program" --wayland "$mode" "${show[@]}"
    done
  done
fi

# measure CACHE RUN INDEX ROW: one run of the row; prints its time.
measure() {
  local cache=$1 run=$2 index=$3 row=$4
  local label mode how
  IFS=$'\t' read -r -a fields <<<"$row"
  label=${fields[0]} mode=${fields[1]} how=${fields[2]}
  local command=("${fields[@]:3}")
  if [ "$how" = exit ]; then
    exit_ms "$cache" "$run" "$index" "${command[@]}"
  else
    first_swap_ms "$cache" "$run" "$index" "$how" "${command[@]}"
  fi
}

echo "Xvfb $DISPLAY${wayland:+ and headless sway} at $size; ${cpus:+CPUs $cpus; }$runs runs a row"
glxinfo -B 2>/dev/null | grep -E 'OpenGL renderer' || true
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
format='| %-20s | %-20s | %-5s | %4s | %9s | %-15s |\n'
printf "$format" program mode cache runs "median ms" "range ms"
printf '|----------------------|----------------------|-------|------|-----------|-----------------|\n'
for cache in $caches; do
  if [ "$cache" = warm ]; then
    for row in "${rows[@]}"; do measure warm 0 0 "$row" >/dev/null; done
  fi
  for run in $(seq "$runs"); do
    index=0
    for row in "${rows[@]}"; do
      measure "$cache" "$run" "$index" "$row" >>"$work/times-$cache-$index"
      index=$((index + 1))
    done
  done
  index=0
  for row in "${rows[@]}"; do
    IFS=$'\t' read -r -a fields <<<"$row"
    sort -n "$work/times-$cache-$index" | awk -v l="${fields[0]}" -v m="${fields[1]}" \
        -v c="$cache" -v f="$format" '
      { t[NR] = $1 }
      END {
        if (NR == 0) { printf f, l, m, c, 0, "-", "no frame"; exit }
        med = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
        printf f, l, m, c, NR, sprintf("%.0f", med), sprintf("%.0f - %.0f", t[1], t[NR])
      }'
    index=$((index + 1))
  done
done
echo
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "X11 and Wayland rows: launch to the end of the first swap. --headless: launch to exit."
