#!/usr/bin/env bash
# Makes the portable zip of a portable folder: one folder
# stelvor-wizard-VERSION/ with the programs, what they load, and a short
# README.txt (CR LF, for Notepad), the files in name order without the
# build machine's owners.
#   make-zip.sh DIST VERSION OUT.zip
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
dist="$(cd "$1" && pwd)"
version="$2"
out="$(cd "$(dirname "$3")" && pwd)/$(basename "$3")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
top="stelvor-wizard-$version"
cp -r "$dist" "$work/$top"
sed "s/@VERSION@/$version/; s/\$/\r/" "$root/packaging/windows/portable-README.txt" >"$work/$top/README.txt"
rm -f "$out.part"
(cd "$work" && find "$top" | LC_ALL=C sort | zip -q -X -D "$out.part" -@)
mv "$out.part" "$out"
