#!/usr/bin/env bash
# Builds the Windows programs on this Debian machine: MinGW-w64, Qt Base for
# Windows built once from Debian's own source package into a cache outside
# the repository, then the project in build-windows/, a portable folder
# build-windows/dist/ (the three programs and exactly the DLLs and Qt plugins
# they load) and the installer build-windows/stelvor-wizard-VERSION-setup.exe.
#   scripts/build-windows.sh [--test]     --test: also run the tests under Wine
# Environment: WIZARD_WINDOWS_QT_CACHE (the cache; default
# ~/.cache/stelvor-wizard/qt-windows), WIZARD_WARNINGS_AS_ERRORS.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-windows"
run_tests=0
[ "${1:-}" = "--test" ] && run_tests=1

"$root/scripts/ensure-packages.sh" g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
  binutils-mingw-w64-x86-64 cmake ninja-build qt6-base-dev qt6-base-dev-tools libcli11-dev libcsv-dev libuchardet-dev \
  dpkg-dev xz-utils perl nsis wine wine64 xvfb xauth x11-utils imagemagick

qt="$("$root/scripts/windows/build-qt.sh")"
deps="$("$root/scripts/windows/build-deps.sh")"
gcc_dlls="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
mingw_dlls=/usr/x86_64-w64-mingw32/lib
dll_dirs="$qt/bin:$gcc_dlls:$mingw_dlls"

echo "== Building the project for Windows in build-windows/"
"$qt/bin/qt-cmake" -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DWIZARD_WARNINGS_AS_ERRORS="${WIZARD_WARNINGS_AS_ERRORS:-OFF}" \
  -DCLI11_DIR="$deps/lib/cmake/CLI11" -DCSV_INCLUDE_DIR="$deps/include" -DCSV_LIBRARY="$deps/lib/libcsv.a" \
  -DUCHARDET_INCLUDE_DIR="$deps/include" -DUCHARDET_LIBRARY="$deps/lib/libuchardet.a" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/windows/wine-run.sh" >/dev/null
cmake --build "$build" --parallel

echo "== Laying out build-windows/dist/"
"$root/scripts/windows/make-dist.sh" "$build" "$qt" "$dll_dirs"

echo "== Making the installer"
version="$(sed -n 's/^project([^)]*VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
# The files by name, to install and to remove again.
(
  cd "$build/dist"
  find . -type d | sort | while read -r d; do
    [ "$d" = . ] && continue
    printf 'CreateDirectory "$INSTDIR\\%s"\n' "${d#./}" | tr / '\\'
  done
  find . -type f | sort | while read -r f; do
    f="${f#./}"
    printf 'SetOutPath "$INSTDIR\\%s"\nFile "/oname=%s" "%s"\n' "$(dirname "$f" | sed 's/^\.$//' | tr / '\\')" \
      "$(basename "$f")" "$build/dist/$f"
  done
  echo 'SetOutPath "$INSTDIR"'
) >"$build/install-files.nsh"
(
  cd "$build/dist"
  find . -type f | sort | while read -r f; do printf 'Delete "$INSTDIR\\%s"\n' "${f#./}" | tr / '\\'; done
  find . -mindepth 1 -type d | sort -r | while read -r d; do printf 'RMDir "$INSTDIR\\%s"\n' "${d#./}" | tr / '\\'; done
) >"$build/uninstall-files.nsh"
makensis -V2 -DVERSION="$version" -DFILES="$build/install-files.nsh" -DUNFILES="$build/uninstall-files.nsh" \
  -DOUT="$build/stelvor-wizard-$version-setup.exe" -DICON="$root/packaging/windows/stelvor-wizard.ico" \
  "$root/packaging/windows/installer.nsi"
echo "Wrote build-windows/dist/ and build-windows/stelvor-wizard-$version-setup.exe"

if [ "$run_tests" = 1 ]; then
  echo "== Tests under Wine"
  export WIZARD_WINDOWS_DLL_DIRS="$dll_dirs"
  export QT_PLUGIN_PATH="Z:${qt//\//\\}\\plugins"
  status=0
  (cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300) || status=$?
  if [ "$status" != 0 ]; then
    # Each failed test's log (Qt Test writes it to a file under Wine).
    for log in $(cd "$build" && sed -n 's/^[0-9]*:\(.*\)$/\1/p' Testing/Temporary/LastTestsFailed.log); do
      find "$build/tests" -name "$log.log" -exec grep -v '^PASS' {} \;
    done
  fi
  "$root/tests/windows/run.sh" "$build" "${BUILD_DIR:-$root/build}" || status=$?
  exit "$status"
fi
