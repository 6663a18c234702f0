#!/bin/bash
# Builds everything and runs the saver on the shipped data: in a window when a display is there,
# otherwise a headless run that writes shots and a contact sheet of them and says where they are.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/bootstrap.sh"
"$top/scripts/build.sh"

bin="$top/build/bin/emberspire"
data="$top/build/data"
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$bin" --window --data "$data"
fi

shots="$top/build/shots"
rm -rf "$shots"
mkdir -p "$shots"
echo "No display found: running headless (seed 42, 3000 frames)."
"$bin" --headless --data "$data" --seed 42 --fixed-dt 0.0311 --frames 3000 \
  --trace "$shots/trace.jsonl" --shots "$shots" --shot-every 300
# A contact sheet of the shots, each labelled with its file name (the frame), to see them at once.
montage -font DejaVu-Sans -pointsize 14 -label '%t' -geometry 480x270+4+4 -tile 4x \
  -background '#202020' -fill white -depth 8 "$shots"/frame-*.png "$shots/contact.png"
echo "Shots, their contact sheet (contact.png) and the trace are in $shots"
