#!/usr/bin/env bash
# Builds the Windows programs on this Debian machine: MinGW-w64, Qt Base for
# Windows built once from Debian's own source package into a cache outside
# the repository, then the project in build-windows/, a portable folder
# build-windows/dist/ (the three programs and exactly the DLLs and Qt plugins
# they load), and from it the installer stelvor-wizard-VERSION-setup.exe, the
# MSI stelvor-wizard-VERSION.msi and the portable zip
# stelvor-wizard-VERSION-portable.zip in build-windows/.
#   scripts/build-windows.sh [--test] [--sign CERT.pfx [--timestamp URL]]
#     --test       also run the tests under Wine
#     --sign       sign the three programs, the installer and the MSI with
#                  the key and certificate chain of CERT.pfx; its password
#                  is read from WIZARD_SIGN_PASSWORD, never from the command
#                  line
#     --timestamp  an RFC 3161 timestamp server for the signatures
# Environment: WIZARD_WINDOWS_QT_CACHE (the cache; default
# ~/.cache/stelvor-wizard/qt-windows), WIZARD_WARNINGS_AS_ERRORS,
# WIZARD_SIGN_PASSWORD, WIZARD_SIGN_CA (with --test: the authority every
# signature is verified against).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-windows"
run_tests=0
sign_pfx=""
timestamp=""
usage() {
  echo "build-windows.sh: error: $1" >&2
  echo "usage: scripts/build-windows.sh [--test] [--sign CERT.pfx [--timestamp URL]]" >&2
  exit 2
}
while [ $# -gt 0 ]; do
  case "$1" in
    --test) run_tests=1 ;;
    --sign)
      [ $# -ge 2 ] || usage "--sign needs the certificate file (.pfx)"
      sign_pfx="$(realpath "$2")"
      shift
      ;;
    --timestamp)
      [ $# -ge 2 ] || usage "--timestamp needs the server's URL"
      timestamp="$2"
      shift
      ;;
    *) usage "unknown option $1" ;;
  esac
  shift
done
if [ -n "$sign_pfx" ]; then
  [ -f "$sign_pfx" ] || usage "no certificate file $sign_pfx"
  [ -n "${WIZARD_SIGN_PASSWORD+set}" ] || usage "--sign needs the certificate's password in WIZARD_SIGN_PASSWORD"
fi
[ -z "$timestamp" ] || [ -n "$sign_pfx" ] || usage "--timestamp is for --sign"
sign() { [ -z "$sign_pfx" ] || "$root/scripts/windows/sign.sh" "$sign_pfx" "$timestamp" "$@"; }

"$root/scripts/ensure-packages.sh" g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
  binutils-mingw-w64-x86-64 cmake ninja-build qt6-base-dev qt6-base-dev-tools libcli11-dev libcsv-dev libuchardet-dev \
  dpkg-dev xz-utils perl nsis wine wine64 fonts-wine xvfb xauth x11-utils imagemagick
# The MSI (wixl; msitools' msibuild adds the PATH entry, which wixl cannot
# write), the portable zip, and Authenticode signing.
"$root/scripts/ensure-packages.sh" wixl msitools zip unzip osslsigncode openssl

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
# Signed before they are packed, so that every package holds signed programs.
sign "$build/dist/stelvor-wizard.exe" "$build/dist/stelvor-config.exe" "$build/dist/stelvor-record.exe"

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
nsis_sign=()
[ -z "$sign_pfx" ] || nsis_sign=("-DSIGN=\"$root/scripts/windows/sign.sh\" \"$sign_pfx\" \"$timestamp\"")
makensis -V2 "${nsis_sign[@]}" -DVERSION="$version" -DFILES="$build/install-files.nsh" -DUNFILES="$build/uninstall-files.nsh" \
  -DOUT="$build/stelvor-wizard-$version-setup.exe" -DICON="$root/packaging/windows/stelvor-wizard.ico" \
  "$root/packaging/windows/installer.nsi"
sign "$build/stelvor-wizard-$version-setup.exe"

echo "== Making the MSI and the portable zip"
"$root/scripts/windows/make-msi.sh" "$build/dist" "$version" "$build/stelvor-wizard-$version.msi"
sign "$build/stelvor-wizard-$version.msi"
"$root/scripts/windows/make-zip.sh" "$build/dist" "$version" "$build/stelvor-wizard-$version-portable.zip"
echo "Wrote build-windows/dist/, stelvor-wizard-$version-setup.exe, stelvor-wizard-$version.msi" \
  "and stelvor-wizard-$version-portable.zip"

if [ "$run_tests" = 1 ]; then
  echo "== Tests under Wine"
  export WIZARD_WINDOWS_DLL_DIRS="$dll_dirs"
  export QT_PLUGIN_PATH="Z:${qt//\//\\}\\plugins"
  status=0
  # The offscreen platform draws with FreeType on Windows, from the fonts of
  # the folder named: Wine's own, Tahoma among them.
  (cd "$build" && QT_QPA_PLATFORM=offscreen QT_QPA_FONTDIR='Z:\usr\share\wine\fonts' \
    ctest -j2 --output-on-failure --timeout 300) || status=$?
  if [ "$status" != 0 ]; then
    # Each failed test's log (Qt Test writes it to a file under Wine).
    for log in $(cd "$build" && sed -n 's/^[0-9]*:\(.*\)$/\1/p' Testing/Temporary/LastTestsFailed.log); do
      find "$build/tests" -name "$log.log" -exec grep -v '^PASS' {} \;
    done
  fi
  # The packages, each in Wine prefixes of its own, beside the programs'
  # tests (most of their time is Wine starting up and waiting).
  packages_log="$(mktemp -d)"
  "$root/tests/windows/test_msi.sh" "$build" >"$packages_log/msi" 2>&1 &
  msi_pid=$!
  "$root/tests/windows/test_portable_zip.sh" "$build" >"$packages_log/zip" 2>&1 &
  zip_pid=$!
  "$root/tests/windows/run.sh" "$build" "${BUILD_DIR:-$root/build}" || status=$?
  echo "== Display scaling under Wine"
  "$root/tests/windows/test_display_scaling.sh" "$build" || status=1
  wait "$msi_pid" || status=1
  wait "$zip_pid" || status=1
  echo "== The MSI under Wine"
  cat "$packages_log/msi"
  echo "== The portable zip under Wine"
  cat "$packages_log/zip"
  rm -rf "$packages_log"
  if [ -n "$sign_pfx" ]; then
    echo "== Signatures"
    if [ -n "${WIZARD_SIGN_CA:-}" ]; then
      "$root/tests/windows/verify_signatures.sh" "$build" "$WIZARD_SIGN_CA" || status=1
    elif [ "${WIZARD_REQUIRE_TOOLS:-0}" = 1 ]; then
      echo "FAIL: signed, but no authority (WIZARD_SIGN_CA) to verify the signatures against"
      status=1
    else
      echo "(no WIZARD_SIGN_CA: the signatures are not verified)"
    fi
  fi
  exit "$status"
fi
