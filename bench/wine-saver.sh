#!/bin/bash
# Frame rate and CPU cost of the Windows saver under Wine beside the Linux program, on a private
# Xvfb (GLX on Mesa's llvmpipe), both on the full screen, pinned to the same CPUs and playing the
# same show.
# - Windows: the test build's saver ("/s") with a fixed seed, writing its trace (one line a
#   frame: the trace costs a little CPU of its own). After its first frame and a warm-up, the
#   frames are counted from the trace's lines and the CPU time of the saver's process (every
#   thread) is read from /proc over a fixed window. "paced" is the saver as shipped (its 33 ms
#   timer sets the pace); "unpaced" adds EMBERSPIRE_FIXED_DT, with which the test build draws
#   back to back (the show then advances by the fixed delta, as the traces do). wineserver's own
#   CPU over the same window is given beside, per frame.
# - Linux: emberspire --root, paced (its default) and unpaced (--delay 0), measured by the
#   preloaded swap counter (build/lib/libswap_counter.so) as in x11-savers.sh, which also makes
#   time() answer the same seed.
# Prints a table; asserts nothing. Needs Wine (wine32) and the Windows test build.
#
#   bash bench/wine-saver.sh [BUILD_DIR] [WINDOWS_BUILD_DIR]
# Environment: BENCH_CPUS (taskset list, default 0-3), BENCH_SIZE (default 1280x720),
# BENCH_WARMUP and BENCH_SECONDS (default 3 and 10), BENCH_SEED (default 42),
# BENCH_BEFORE_SAVER (another test build's Emberspire.scr, measured in the same run as "before").
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
winbuild=$(cd "${2:-$top/build-win}" && pwd)
cpus=${BENCH_CPUS:-0-3}
size=${BENCH_SIZE:-1280x720}
warmup=${BENCH_WARMUP:-3}
seconds=${BENCH_SECONDS:-10}
seed=${BENCH_SEED:-42}
saver="$winbuild/test-variant/Emberspire.scr"
counter="$build/lib/libswap_counter.so"

. "$top/bench/private-display.sh"
bench_require "$build/bin/emberspire" "$counter" "$saver" "$build/data/d.kvr"
command -v wine >/dev/null || { echo "no wine (scripts/deps)" >&2; exit 1; }

bench_begin
wineserver_pid=
wine_end() {
  # Ends every Wine process of the prefix, then the server.
  [ -n "$wineserver_pid" ] && { wineserver -k 2>/dev/null || kill "$wineserver_pid" 2>/dev/null; }
  bench_end
}
trap wine_end EXIT

bench_start_xvfb "$work" "$size"
unset XSCREENSAVER_WINDOW WAYLAND_DISPLAY
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"
export WINEPREFIX="$work/prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
# A persistent server of this prefix's own, so that its CPU can be read across the runs.
wineserver -p >"$work/wineserver.log" 2>&1
for _ in $(seq 50); do
  for pid in $(pgrep '^wineserver' || true); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
      wineserver_pid=$pid
  done
  [ -n "$wineserver_pid" ] && break
  sleep 0.1
done
echo "making a Wine prefix..." >&2
wineboot -i >"$work/wineboot.log" 2>&1 || { tail "$work/wineboot.log" >&2; exit 1; }
key='HKCU\Software\Tarnwick\Emberspire'
reg() { wine reg add "$key" /v "$1" /t "$2" /d "$3" /f >/dev/null 2>&1; }
reg NumDragons REG_DWORD 6
reg WantTrail REG_DWORD 1
reg TrailLength REG_DWORD 50
reg BGType REG_DWORD 1
reg PrimaryOnly REG_DWORD 1
reg dataPath REG_SZ "$(winepath -w "$build/data")\\"

# ticks PID: the CPU time of a process so far (every thread), in clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
# lines FILE: how many lines FILE holds.
lines() { wc -l <"$1" 2>/dev/null || echo 0; }
tick=$(getconf CLK_TCK)

# windows_row LABEL SAVER PACING [SWITCH...]: one table row. The saver writes its trace (one line
# a frame); once its first frame is out and a warm-up has passed, the lines and the process's CPU
# time are read at the start and the end of the measured window.
windows_row() {
  local label=$1 saver=$2 pacing=$3
  shift 3
  local trace="$work/trace.jsonl"
  rm -f "$trace"
  local server0 server1
  server0=$(ticks "$wineserver_pid")
  env EMBERSPIRE_SEED="$seed" EMBERSPIRE_TRACE="$(winepath -w "$trace")" "$@" \
    taskset -c "$cpus" wine "$saver" /s >"$work/wine.log" 2>&1 &
  saver_pid=$!  # wine runs the saver in the process it was started as
  bench_wait_for "$trace" "$saver_pid" 600
  sleep "$warmup"
  local lines1 ticks1 start lines2 ticks2 end
  lines1=$(lines "$trace") ticks1=$(ticks "$saver_pid") start=$EPOCHREALTIME
  sleep "$seconds"
  lines2=$(lines "$trace") ticks2=$(ticks "$saver_pid") end=$EPOCHREALTIME
  kill "$saver_pid" 2>/dev/null || true
  wait "$saver_pid" 2>/dev/null || true
  saver_pid=
  server1=$(ticks "$wineserver_pid")
  awk -v l="$label" -v p="$pacing" -v n=$((lines2 - lines1)) -v w1="$start" -v w2="$end" \
      -v c=$((ticks2 - ticks1)) -v s=$((server1 - server0)) -v t="$tick" 'BEGIN {
    w = w2 - w1; c /= t
    if (n <= 0) { printf "| %-22s | %-8s | no frames |\n", l, p; exit }
    printf "| %-22s | %-8s | %6.1f | %8.1f | %7.0f | %15.1f |\n", l, p, n / w, c * 1000 / n,
      c * 100 / w, s / t * 1000 / n }'
}

# linux_row PACING [OPTION...]: one table row of emberspire --root through the swap counter.
linux_row() {
  local pacing=$1
  shift
  local report="$work/report"
  rm -f "$report"
  env LD_PRELOAD="$counter" SWAP_COUNTER_REPORT="$report" SWAP_COUNTER_TIME="$seed" \
    SWAP_COUNTER_WARMUP="$warmup" \
    SWAP_COUNTER_SECONDS=10 taskset -c "$cpus" "$build/bin/emberspire" --root --dragons 6 \
    --trails --trail-length 50 --background sky "$@" >"$work/saver.log" 2>&1 &
  saver_pid=$!
  bench_wait_for "$report" "$saver_pid" $(((warmup + seconds + 30) * 10))
  kill "$saver_pid" 2>/dev/null || true
  wait "$saver_pid" 2>/dev/null || true
  saver_pid=
  [ -s "$report" ] || { echo "| Linux --root | $pacing | no report |"; return; }
  read -r frames wall cpu _ <"$report"
  awk -v p="$pacing" -v f="$frames" -v w="$wall" -v c="$cpu" 'BEGIN {
    printf "| %-22s | %-8s | %6.1f | %8.1f | %7.0f | %15s |\n", "Linux, X11 --root", p,
      f / w, c * 1000 / f, c * 100 / w, "-" }'
}

echo "Xvfb $DISPLAY at $size; CPUs $cpus; 6 dragons, trails, sky; ${warmup} s warm-up," \
  "${seconds} s measured per row"
glxinfo -B 2>/dev/null | grep -E 'OpenGL renderer' || true
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| saver                  | pacing   |    fps | CPU ms/f | CPU %   | wineserver ms/f |"
echo "|------------------------|----------|--------|----------|---------|-----------------|"
savers=("Windows, Wine /s" "$saver")
[ -n "${BENCH_BEFORE_SAVER:-}" ] && savers+=("before, Wine /s" "$BENCH_BEFORE_SAVER")
linux_row paced
for ((i = 0; i < ${#savers[@]}; i += 2)); do windows_row "${savers[i]}" "${savers[i + 1]}" paced; done
linux_row unpaced --delay 0
for ((i = 0; i < ${#savers[@]}; i += 2)); do
  windows_row "${savers[i]}" "${savers[i + 1]}" unpaced EMBERSPIRE_FIXED_DT=0.0311
done
echo
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "CPU % counts every thread of the saver's process (100 = one core); wineserver's CPU is"
echo "not in it."
