#!/bin/bash
# Installs every Debian package the build and the tests need. Safe to run again: packages that are
# already present are skipped, and apt-get runs only when something is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export DEBIAN_FRONTEND=noninteractive

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

wanted() { grep -hv '^\s*#' "$@" | sed '/^\s*$/d'; }
missing() {
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || printf '%s\n' "$pkg"
  done
}

mapfile -t native < <(wanted "$here"/deps/*.txt | grep -v ':i386$' | grep -vx wine | grep -vx fonts-wine)
mapfile -t foreign < <(wanted "$here"/deps/i386.txt)

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
  need_update=1
fi

mapfile -t todo_native < <(missing "${native[@]}")
mapfile -t todo_foreign < <(missing "${foreign[@]}")

if [ "${#todo_native[@]}" -gt 0 ] || [ "${#todo_foreign[@]}" -gt 0 ] || [ -n "${need_update:-}" ]; then
  "${sudo_cmd[@]}" apt-get update
fi
if [ "${#todo_native[@]}" -gt 0 ]; then
  "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${todo_native[@]}"
fi
if [ "${#todo_foreign[@]}" -gt 0 ]; then
  "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${todo_foreign[@]}"
fi
