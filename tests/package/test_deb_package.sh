#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a scratch root, starts the
# installed program on a virtual display, closes its window as the close box
# would, and expects exit code 0 and no file written; then checks the
# desktop integration of the unpacked package (check_desktop_integration.sh).
#   test_deb_package.sh BUILD_DIR X_WINDOW_TOOL FIXTURE
set -euo pipefail
build="$1"
x_window="$2"
fixture="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=missing_tools.sh
. "${BASH_SOURCE[0]%/*}/missing_tools.sh"
require_tools cpack dpkg-deb dpkg-shlibdeps xvfb-run

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; exit 1; }
deb="$(ls "$work"/package/*.deb)"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
grep -q 'fonts-wine' <<<"$depends"
grep -q 'libqt6widgets6' <<<"$depends"

dpkg -x "$deb" "$work/root"
program="$work/root/usr/bin/stelvor-wizard"
test -x "$program"
grep -q '^Name=DC Stelvor Configuration Wizard$' "$work/root/usr/share/applications/stelvor-wizard.desktop"
test -s "$work/root/usr/share/icons/hicolor/256x256/apps/stelvor-wizard.png"
for file in bin/stelvor-config share/mime/packages/x-stelvor-config.xml \
  share/metainfo/com.tavik.stelvor_wizard.metainfo.xml \
  share/man/man1/stelvor-wizard.1.gz share/man/man1/stelvor-config.1.gz \
  libexec/stelvor-config/stelvor-record; do
  test -s "$work/root/usr/$file" || { echo "FAIL: the package lacks /usr/$file"; exit 1; }
done
# The installed stelvor-config finds the helper behind its record command.
"$work/root/usr/bin/stelvor-config" record --help | grep -q '^Usage: stelvor-config record ' \
  || { echo "FAIL: the installed stelvor-config record does not reach its helper"; exit 1; }
echo "ok: stelvor-config record reaches its installed helper"

mkdir "$work/run"
cd "$work/run"
set +e
xvfb-run -a -s '-screen 0 1024x768x24' bash -c '
  QT_QPA_PLATFORM=xcb "$1" & pid=$!
  "$2" close "DC Stelvor Configuration Wizard" 30 || { kill $pid; wait $pid; exit 90; }
  wait $pid
' _ "$program" "$x_window"
status=$?
set -e
echo "exit code: $status"
test "$status" -eq 0
test -z "$(ls -A "$work/run")"
echo "ok: installed program started and closed with exit code 0, nothing written"

bash "$here/check_desktop_integration.sh" "$work/root" "$x_window" "$fixture"
echo "PASS"
