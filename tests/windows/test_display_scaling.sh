#!/usr/bin/env bash
# The wizard as Windows draws it at the display scales technicians' laptops
# run: Wine's DPI setting (HKCU\Control Panel\Desktop\LogPixels) in a prefix
# of the test's own at 100 %, 125 %, 150 % and 200 %, the Windows platform
# plugin on a virtual display, and at each scale tst_display_scaling (no
# control leaves its page, none overlaps another, every caption fits), which
# also checks that the scale it ran at is the one set. At 150 % a picture of
# each page goes to BUILD_WINDOWS/screenshots-150/ (for docs/screenshots/,
# once looked at).
#   tests/windows/test_display_scaling.sh BUILD_WINDOWS
# Environment: WIZARD_WINDOWS_DLL_DIRS and QT_PLUGIN_PATH as for the tests.
# Prints "N passed, N failed"; exits 1 on any failure.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
wbuild="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'wine_end; display_end; rm -rf "$work"' EXIT
# shellcheck source=wine-checks.sh
. "$root/tests/windows/wine-checks.sh"

wine_fresh wine-dpi
display_start :59 || fail "Xvfb started" "no display :59"
for scale in 100:96:1 125:120:1.25 150:144:1.5 200:192:2; do
  IFS=: read -r percent dpi ratio <<<"$scale"
  wine_run reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  # A running Wine keeps the DPI it started with.
  wine_end
  log="$work/scaling-$percent.txt"
  DISPLAY="$display" QT_QPA_PLATFORM=windows WIZARD_EXPECTED_SCALE="$ratio" timeout 300 \
    "$root/scripts/windows/wine-run.sh" "$wbuild/tests/ui/tst_display_scaling.exe" -o "Z:${log//\//\\},txt" \
    >/dev/null 2>&1
  rc=$?
  if [ "$rc" = 0 ] && grep -q '^Totals: [0-9]* passed, 0 failed' "$log" 2>/dev/null; then
    pass "the layout at $percent % ($dpi dpi)"
  else
    fail "the layout at $percent % ($dpi dpi)" "exit $rc: $(grep -v '^PASS' "$log" 2>/dev/null)"
  fi
  if [ "$percent" = 150 ]; then
    rm -rf "$wbuild/screenshots-150"
    DISPLAY="$display" QT_QPA_PLATFORM=windows timeout 300 "$root/scripts/windows/wine-run.sh" \
      "$wbuild/page-screenshots.exe" "Z:${wbuild//\//\\}\\screenshots-150" >/dev/null 2>&1
    if [ "$(find "$wbuild/screenshots-150" -name '*.png' 2>/dev/null | wc -l)" = 7 ] \
      && identify -format '%w\n' "$wbuild/screenshots-150/1-system.png" 2>/dev/null | awk '{exit !($1 > 700)}'; then
      pass "pictures of every page at 150 % (build-windows/screenshots-150/)"
    else
      fail "pictures of every page at 150 % (build-windows/screenshots-150/)"
    fi
  fi
done
summary
