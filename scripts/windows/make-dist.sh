#!/usr/bin/env bash
# Lays out the portable folder BUILD/dist: the three programs, every DLL they
# load (found from their imports, and the imports of those, in the Qt and
# MinGW folders; Windows' own DLLs are left out), and the Qt plugins of the
# kinds the Qt modules they load look for, with those plugins' own DLLs.
#   make-dist.sh BUILD QT_PREFIX DLL_DIRS(colon-separated)
set -euo pipefail
build="$1"
qt="$2"
IFS=: read -ra dll_dirs <<<"$3"
dist="$build/dist"
rm -rf "$dist"
mkdir -p "$dist"
cp "$build/src/stelvor-wizard.exe" "$build/src/stelvor-config.exe" "$build/src/stelvor-record.exe" "$dist/"

imports() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'; }

# The file of a DLL named in an import, from our folders; nothing for one of
# Windows' own.
find_dll() {
  local name="$1" d f
  for d in "${dll_dirs[@]}"; do
    f="$(find "$d" -maxdepth 1 -iname "$name" -print -quit 2>/dev/null)"
    [ -n "$f" ] && { echo "$f"; return 0; }
  done
  return 0
}

# Copies what a binary imports, and what that imports, beside the programs.
add_imports() {
  local name file
  for name in $(imports "$1"); do
    [ -e "$dist/$name" ] && continue
    file="$(find_dll "$name")"
    [ -n "$file" ] || continue
    cp "$file" "$dist/$name"
    add_imports "$dist/$name"
  done
}

for program in "$dist"/*.exe; do
  add_imports "$program"
done

# Which Qt module loads which kind of plugin: Gui the platform and image
# formats, Widgets the styles, Network the TLS back ends and the network
# information. Only the kinds whose module is in the folder are taken.
plugin_kinds=()
[ -e "$dist/Qt6Gui.dll" ] && plugin_kinds+=(platforms imageformats)
[ -e "$dist/Qt6Widgets.dll" ] && plugin_kinds+=(styles)
[ -e "$dist/Qt6Network.dll" ] && plugin_kinds+=(tls networkinformation)
for kind in "${plugin_kinds[@]}"; do
  [ -d "$qt/plugins/$kind" ] || continue
  mkdir -p "$dist/$kind"
  for plugin in "$qt/plugins/$kind"/*.dll; do
    cp "$plugin" "$dist/$kind/"
    add_imports "$dist/$kind/$(basename "$plugin")"
  done
done
x86_64-w64-mingw32-strip --strip-unneeded "$dist"/*.exe "$dist"/*.dll "$dist"/*/*.dll 2>/dev/null || true
echo "dist: $(cd "$dist" && find . -type f | sort | tr '\n' ' ')"
