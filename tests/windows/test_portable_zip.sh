#!/usr/bin/env bash
# The portable zip as a technician without an installer uses it: unpacked
# into a fresh Wine prefix, where nothing else was ever put, and the three
# programs run from the unpacked folder (stelvor-config checking a file and
# drawing a record through stelvor-record, the wizard's window on a virtual
# display); its README.txt beside them.
#   tests/windows/test_portable_zip.sh BUILD_WINDOWS
# Prints "N passed, N failed"; exits 1 on any failure.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
wbuild="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'wine_end; display_end; rm -rf "$work"' EXIT
# shellcheck source=wine-checks.sh
. "$root/tests/windows/wine-checks.sh"
unset WIZARD_WINDOWS_DLL_DIRS QT_PLUGIN_PATH QT_QPA_PLATFORM

version="$(sed -n 's/^project([^)]*VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
zip="$wbuild/stelvor-wizard-$version-portable.zip"
wine_fresh wine-zip
wine_wait
files_before="$(c_files)"
unpacked="$WIZARD_WINE_PREFIX/drive_c/users/Public/Desktop/stelvor-wizard-$version"
mkdir -p "$(dirname "$unpacked")"
if unzip -q "$zip" -d "$(dirname "$unpacked")" && [ -f "$unpacked/stelvor-config.exe" ]; then
  pass "unpacked into one folder stelvor-wizard-$version"
else
  fail "unpacked into one folder stelvor-wizard-$version"
fi
if [ -f "$unpacked/README.txt" ] && grep -q $'^stelvor-config.exe\r$' "$unpacked/README.txt" \
  && grep -q 'Nothing is' "$unpacked/README.txt"; then
  pass "README.txt with CR LF, naming the programs"
else
  fail "README.txt with CR LF, naming the programs"
fi

cp "$root/tests/fixtures/end_to_end/network_e.cfg" "$root/tests/fixtures/end_to_end/network_w.cfg" "$work/"
(cd "$work" && wine_run "$unpacked/stelvor-config.exe" check network_e.cfg >"$work/c.out" 2>&1)
rc=$?
if [ "$rc" = 0 ]; then
  pass "stelvor-config.exe checks a file from the unpacked folder"
else
  fail "stelvor-config.exe checks a file from the unpacked folder" "exit $rc: $(cat "$work/c.out")"
fi
(cd "$work" && wine_run "$unpacked/stelvor-config.exe" record --out record.pdf network_e.cfg network_w.cfg \
  >"$work/r.out" 2>&1)
rc=$?
if [ "$rc" = 0 ] && head -c 5 "$work/record.pdf" 2>/dev/null | grep -q '%PDF-'; then
  pass "stelvor-record.exe draws the record from the unpacked folder"
else
  fail "stelvor-record.exe draws the record from the unpacked folder" "exit $rc: $(cat "$work/r.out")"
fi

if display_start :58; then
  (cd "$work" && DISPLAY="$display" wine_run "$unpacked/stelvor-wizard.exe" >/dev/null 2>&1 &)
  if window_by_title "DC Stelvor Configuration Wizard" >/dev/null; then
    pass "stelvor-wizard.exe opens its window from the unpacked folder"
  else
    fail "stelvor-wizard.exe opens its window from the unpacked folder"
  fi
else
  fail "stelvor-wizard.exe opens its window from the unpacked folder" "Xvfb did not start"
fi
wine_end
left="$(comm -13 <(echo "$files_before") <(c_files) | grep -v -F "drive_c/users/Public/Desktop/stelvor-wizard-$version/")"
if [ -z "$left" ]; then
  pass "nothing written outside the folder"
else
  fail "nothing written outside the folder" "$left"
fi
summary
