#!/usr/bin/env bash
# Draws packaging/windows/stelvor-wizard.ico, the Windows programs' icon,
# from the same drawing as the icon theme's PNG files (tools/write_icon.cpp),
# at the sizes Explorer and the task bar use. Run it after the drawing
# changes and commit the file: the Windows build takes it as it is.
#   make-icon.sh [LINUX_BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build}"
"$root/scripts/ensure-packages.sh" icoutils
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --build "$build" --target write-icon >/dev/null
sizes=(16 24 32 48)
"$build/write-icon" "$work" "${sizes[@]}" 256
# The large picture stays PNG inside the icon (-r), as Windows takes it.
icotool -c -o "$root/packaging/windows/stelvor-wizard.ico" \
  $(for s in "${sizes[@]}"; do printf '%s ' "$work/${s}x${s}/stelvor-wizard.png"; done) \
  -r "$work/256x256/stelvor-wizard.png"
echo "Wrote packaging/windows/stelvor-wizard.ico"
