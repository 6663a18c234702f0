#!/bin/bash
# Fails, naming the files, when a C or C++ file under src/, tools/, tests/, bench/ or fuzz/ is not
# laid out as .clang-format says. `clang-format -i FILE` lays one out.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files 'src/*' 'tools/*' 'tests/*' 'bench/*' 'fuzz/*' |
  grep -E '\.(c|cpp|h)$')
unformatted=()
for file in "${files[@]}"; do
  clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if [ "${#unformatted[@]}" -gt 0 ]; then
  printf 'Not formatted (run clang-format -i on them):\n' >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "All ${#files[@]} source files are formatted."
