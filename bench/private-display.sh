# Sourced by the benchmark scripts: a private display server of a given size for the savers under
# measurement.
#   bench_begin                  a scratch folder in $work and an exit trap that stops the saver
#                                in $saver_pid and the displays and removes the folder
#   bench_start_xvfb WORK SIZE   Xvfb with GLX; exports DISPLAY
#   bench_start_sway WORK SIZE   headless sway (as nobody when run as root: sway refuses root);
#                                exports WAYLAND_DISPLAY and XDG_RUNTIME_DIR; false without sway
#   bench_wait_for FILE PID N    waits until FILE is not empty, process PID has ended or N tenths
#                                of a second have passed
#   bench_require FILE...        ends the script, naming the first FILE that is missing
#   bench_start_displays WORK SIZE
#                                Xvfb, then headless sway where it can start: $wayland names its
#                                socket (empty without one), which is left out of the environment
#                                so that only the Wayland rows see it; settings from an empty
#                                folder, so that no saved settings leak in
bench_xvfb_pid=
bench_sway_pid=

bench_require() {
  local need
  for need in "$@"; do
    [ -e "$need" ] || { echo "missing $need (build first; see scripts/deps/bench.txt)" >&2; exit 1; }
  done
}

bench_start_displays() {
  local work=$1 size=$2
  unset XSCREENSAVER_WINDOW WAYLAND_DISPLAY
  export XDG_CONFIG_HOME="$work/config"
  mkdir -p "$XDG_CONFIG_HOME"
  bench_start_xvfb "$work" "$size"
  wayland=
  if bench_start_sway "$work" "$size"; then wayland=$WAYLAND_DISPLAY; fi
  unset WAYLAND_DISPLAY
}

bench_start_xvfb() {
  local work=$1 size=$2
  exec 3>"$work/displayfd"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp +extension GLX >"$work/xvfb.log" 2>&1 &
  bench_xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/displayfd" ] && break; sleep 0.1; done
  [ -s "$work/displayfd" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$work/displayfd")"
}

bench_start_sway() {
  local work=$1 size=$2
  command -v sway >/dev/null || return 1
  local runtime="$work/wayland"
  mkdir -p "$runtime"
  chmod 700 "$runtime"
  printf 'output HEADLESS-1 resolution %s position 0 0\n' "$size" >"$work/sway.config"
  chmod 644 "$work/sway.config"
  local as=()
  if [ "$(id -u)" = 0 ]; then
    chmod 755 "$work"
    chown 65534:65534 "$runtime"
    as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  "${as[@]}" env -i XDG_RUNTIME_DIR="$runtime" HOME="$runtime" PATH=/usr/bin:/bin \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
  bench_sway_pid=$!
  local socket=
  for _ in $(seq 100); do
    socket=$(cd "$runtime" && ls -1 wayland-* 2>/dev/null | grep -v '\.lock$' | head -n1 || true)
    [ -n "$socket" ] && ls "$runtime"/sway-ipc* >/dev/null 2>&1 && break
    socket=
    sleep 0.05
  done
  [ -n "$socket" ] || { echo "sway did not start" >&2; tail -n 5 "$work/sway.log" >&2; return 1; }
  export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket"
}

bench_wait_for() {
  for _ in $(seq "$3"); do
    [ -s "$1" ] && return 0
    kill -0 "$2" 2>/dev/null || return 0
    sleep 0.1
  done
}

bench_begin() {
  work=$(mktemp -d)
  saver_pid=
  trap bench_end EXIT
  trap 'exit 1' INT TERM
}

bench_end() {
  [ -n "$saver_pid" ] && kill "$saver_pid" 2>/dev/null
  bench_stop_displays
  rm -rf "$work"
}

bench_stop_displays() {
  [ -n "$bench_sway_pid" ] && kill "$bench_sway_pid" 2>/dev/null
  [ -n "$bench_xvfb_pid" ] && kill "$bench_xvfb_pid" 2>/dev/null
  bench_sway_pid=
  bench_xvfb_pid=
  return 0
}
