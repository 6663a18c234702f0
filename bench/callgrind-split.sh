#!/bin/bash
# Instruction counts of the headless runner under callgrind for a fixed seed, split by part of the
# show. llvmpipe runs with no worker threads, so its rasterising is counted too: most of it happens
# when the frame is finished, after every part has handed over its triangles, and is shown on a
# line of its own. Stable on a shared machine, unlike times. Every part also carries llvmpipe's
# one-time compiling of the shader variants it first needs, the same in every build of the same
# drawing states. A build from before the dragons were skinned while drawn counts their skinning in
# the world update. Prints a table; asserts nothing.
#
#   bash bench/callgrind-split.sh [BUILD_DIR] [sky|fog] [FRAMES] [WIDTHxHEIGHT]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
background=${2:-sky}
frames=${3:-300}
size=${4:-160x120}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The same run first without valgrind fills a private shader cache, so that no part is charged
# with compiling llvmpipe's shaders and the counts do not depend on what was cached before.
export XDG_CONFIG_HOME="$work" LP_NUM_THREADS=0 MESA_SHADER_CACHE_DIR="$work/shaders"
show=("$build/bin/emberspire-headless" --seed 42 --fixed-dt 0.0311 --frames "$frames" --size "$size"
      --data "$build/data" --dragons 6 --trails on --background "$background")
"${show[@]}" >"$work/log" 2>&1 || { tail "$work/log"; exit 1; }
valgrind --tool=callgrind --callgrind-out-file="$work/out" "${show[@]}" >"$work/log" 2>&1 ||
  { tail "$work/log"; exit 1; }
callgrind_annotate --inclusive=yes --threshold=100 "$work/out" >"$work/inclusive"
callgrind_annotate --tree=caller --inclusive=yes --threshold=100 "$work/out" >"$work/callers"

# inclusive NAME: the inclusive count of our function NAME (0 when it does not appear).
inclusive() {
  awk -v f="$1" 'index($0, ":" f) > 0 { c = $1; gsub(",", "", c); print c; found = 1; exit }
    END { if (!found) print 0 }' "$work/inclusive"
}
# calledFrom CALLER NAME: the inclusive count of NAME's calls from CALLER (0 when there are none).
calledFrom() {
  awk -v from="$1" -v f="$2" '/^$/ { c = 0 }
    / < / && index($0, ":" from) > 0 { c = $1; gsub(",", "", c) }
    / \* / && index($0, ":" f) > 0 && c > 0 { print c; found = 1; exit }
    END { if (!found) print 0 }' "$work/callers"
}
total=$(awk '/PROGRAM TOTALS/ { c = $1; gsub(",", "", c); print c; exit }' "$work/inclusive")
cityAndSky=$(inclusive "es::City::draw(")
city=$(inclusive "es::(anonymous namespace)::drawPieces(")
skinDraw=$(inclusive "es::SkinnedMesh::drawGroup(")
dragonDraw=$(inclusive "es::Dragon::draw(")
skinning=$(calledFrom "es::Dragon::draw(" "es::SkinnedMesh::skin(")
particles=$(( $(inclusive "es::ParticlePool::draw(") + $(inclusive "es::ParticlePool::update(") ))
update=$(inclusive "es::World::update(")
camera=$(inclusive "es::CameraDirector::update(")
init=$(inclusive "es::Scene::init(")
render=$(inclusive "es::Scene::render(")
context=$(inclusive "es::OffscreenContext::create(")
finish=$(( $(inclusive "es::headlessMain(") - render - init - context ))

echo "callgrind, seed 42, $frames frames at $size, 6 dragons, trails, $background;" \
  "millions of instructions"
echo
row() {
  awk -v n="$1" -v c="$2" -v t="$total" \
    'BEGIN { printf "| %-44s | %10.1f | %5.1f%% |\n", n, c / 1e6, 100 * c / t }'
}
echo "| part                                         |  M instr   | share  |"
echo "|----------------------------------------------|------------|--------|"
if [ "$city" -gt 0 ]; then
  row "city (its display lists)" "$city"
  row "sky" "$(( cityAndSky - city ))"
else
  row "city and sky (one list each)" "$cityAndSky"
fi
row "dragons (their triangles)" "$skinDraw"
row "dragons' skinning, when drawn" "$skinning"
row "trails, and the dragons' view test" "$(( dragonDraw - skinDraw - skinning ))"
row "particles (update and draw)" "$(( particles ))"
row "world update (dragons, particles)" "$update"
row "camera" "$camera"
row "rest of the frame loop (mostly rasterising)" "$finish"
row "start-up (Scene::init: packs, lists)" "$init"
row "start-up (the OpenGL context)" "$context"
row "whole run" "$total"
