#!/usr/bin/env bash
# The libraries besides Qt that the Windows programs build with, laid out
# once in a cache folder beside Qt's and printed as a prefix:
#  - libcsv, built as a static library with MinGW-w64 from Debian's own
#    source package (its single C file);
#  - uchardet, the code page detector of batch's 8-bit tables, built as a
#    static library the same way from Debian's source package (its C++
#    files, without its CMake);
#  - CLI11, header-only: Debian's libcli11-dev headers as installed, with a
#    CMake package file that names them.
# Environment: WIZARD_WINDOWS_QT_CACHE (default ~/.cache/stelvor-wizard/qt-windows)
set -euo pipefail
cache="${WIZARD_WINDOWS_QT_CACHE:-$HOME/.cache/stelvor-wizard/qt-windows}"
csv_version="$(apt-cache show libcsv-dev 2>/dev/null | sed -n 's/^Version: //p' | head -n 1)"
uchardet_version="$(apt-cache show libuchardet-dev 2>/dev/null | sed -n 's/^Version: //p' | head -n 1)"
cli_version="$(dpkg-query -W -f='${Version}' libcli11-dev)"
prefix="$cache/deps-libcsv-${csv_version//[^A-Za-z0-9.]/_}-uchardet-${uchardet_version//[^A-Za-z0-9.]/_}"
prefix+="-cli11-${cli_version//[^A-Za-z0-9.]/_}"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
log() { printf '%s\n' "$*" >&2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
mkdir -p "$prefix/include" "$prefix/lib/cmake/CLI11" "$work/parts" "$work/lists/partial" "$work/apt-cache/archives/partial"

sed 's/^Types: .*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$work/parts/debian-src.sources" 2>/dev/null \
  || grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$work/parts/debian-src.list"
apt_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$work/parts"
  -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/apt-cache" -o "APT::Sandbox::User=root")
log "Fetching Debian's libcsv source ($csv_version)"
apt-get "${apt_opts[@]}" update -qq
(cd "$work" && apt-get "${apt_opts[@]}" source --download-only "libcsv=$csv_version" >/dev/null)
mkdir -p "$work/libcsv"
tar -xf "$(ls "$work"/libcsv_*.orig.tar.* | head -n 1)" -C "$work/libcsv" --strip-components=1
x86_64-w64-mingw32-gcc-posix -O2 -c "$work/libcsv/libcsv.c" -I "$work/libcsv" -o "$work/libcsv.o"
x86_64-w64-mingw32-ar rcs "$prefix/lib/libcsv.a" "$work/libcsv.o"
cp "$work/libcsv/csv.h" "$prefix/include/"

log "Fetching Debian's uchardet source ($uchardet_version)"
(cd "$work" && apt-get "${apt_opts[@]}" source --download-only "uchardet=$uchardet_version" >/dev/null)
mkdir -p "$work/uchardet" "$work/uchardet-objects" "$prefix/include/uchardet"
tar -xf "$(ls "$work"/uchardet_*.orig.tar.* | head -n 1)" -C "$work/uchardet" --strip-components=1
for source in "$work"/uchardet/src/*.cpp "$work"/uchardet/src/LangModels/*.cpp; do
  x86_64-w64-mingw32-g++-posix -O2 -c "$source" -I "$work/uchardet/src" \
    -o "$work/uchardet-objects/$(basename "$(dirname "$source")")-$(basename "$source" .cpp).o"
done
x86_64-w64-mingw32-ar rcs "$prefix/lib/libuchardet.a" "$work"/uchardet-objects/*.o
cp "$work/uchardet/src/uchardet.h" "$prefix/include/uchardet/"

cp -r /usr/include/CLI "$prefix/include/"
cat >"$prefix/lib/cmake/CLI11/CLI11Config.cmake" <<CMAKE
# CLI11 (header-only), from Debian's libcli11-dev $cli_version.
set(CLI11_VERSION "${cli_version%%+*}")
if(NOT TARGET CLI11::CLI11)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$prefix/include")
endif()
CMAKE
cat >"$prefix/lib/cmake/CLI11/CLI11ConfigVersion.cmake" <<CMAKE
set(PACKAGE_VERSION "${cli_version%%+*}")
if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)
  set(PACKAGE_VERSION_COMPATIBLE FALSE)
else()
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
endif()
CMAKE
touch "$prefix/.complete"
echo "$prefix"
