#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) over the program's, the tools' and
# the tests' sources, using the compile commands of a build directory. Any finding fails.
#   check-tidy.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
cd "$root"
# Only the files this build compiles: the other platform's side of the
# native interface (NativeFilesWindows.cpp here) has no compile command.
mapfile -t files < <(git ls-files 'src/*.cpp' 'tools/*.cpp' 'tests/*.cpp' | while read -r f; do
  grep -q "\"file\": \"[^\"]*/$f\"" "$build/compile_commands.json" && echo "$f"
done)
# Findings fail the run; the counts of warnings it suppressed in Qt's
# headers are noise and are dropped.
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2> >(grep -v -E 'warnings? generated\.$' >&2)
