#!/usr/bin/env bash
# The Windows programs under Wine, against the Linux build's: the same
# configuration files, batch trees and probe answers, byte for byte, through
# the .exe programs of the portable folder (run with nothing but that folder,
# so a missing DLL or plugin fails here); paths with non-ASCII letters; the
# record; the wizard's window on a virtual display; the installer installed
# silently, used, and uninstalled leaving nothing.
#   tests/windows/run.sh BUILD_WINDOWS LINUX_BUILD
# Prints "N passed, N failed"; exits 1 on any failure.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
wbuild="$(cd "$1" && pwd)"
lbuild="$(cd "$2" && pwd)"
dist="$wbuild/dist"
linux="$lbuild/src/stelvor-config"
work="$(mktemp -d)"
export WIZARD_WINE_PREFIX="$work/wine"
unset WIZARD_WINDOWS_DLL_DIRS QT_PLUGIN_PATH
trap 'wine_end; WIZARD_WINE_PREFIX="$work/wine" wine_end; [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null; [ -n "${office_pid:-}" ] && kill "$office_pid" 2>/dev/null; rm -rf "$work"' EXIT
wine_run() { "$root/scripts/windows/wine-run.sh" "$@"; }
# Waits until every program in the current Wine prefix has ended.
wine_wait() { WINEPREFIX="$WIZARD_WINE_PREFIX" wineserver -w 2>/dev/null; }
wine_end() { WINEPREFIX="$WIZARD_WINE_PREFIX" wineserver -k >/dev/null 2>&1; }

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "PASS: $1"; }
fail() { failed=$((failed + 1)); echo "FAIL: $1"; [ -n "${2:-}" ] && printf '%s\n' "$2" | head -n 20; }

# Text on a Windows console is in the system's ANSI code page (Windows-1252
# here), JSON in UTF-8: a stream that is not UTF-8 is read as Windows-1252.
to_utf8() {
  if ! iconv -f UTF-8 -t UTF-8 "$1" >/dev/null 2>&1; then
    iconv -f CP1252 -t UTF-8 "$1" >"$1.utf8" && mv "$1.utf8" "$1"
  fi
}

# Runs stelvor-config both ways in the folder $1 with the arguments after
# it; compares exit code, standard output and standard error (Wine's CR LF
# on the console is taken off; Windows path separators written as /; the
# ANSI code page read).
same_run() {
  local name="$1" dir="$2"
  shift 2
  (cd "$dir" && "$linux" "$@" >"$work/l.out" 2>"$work/l.err"; echo $? >"$work/l.rc")
  (cd "$dir" && wine_run "$dist/stelvor-config.exe" "$@" >"$work/w.out" 2>"$work/w.err"; echo $? >"$work/w.rc")
  local stream
  for stream in out err; do
    sed -i 's/\r$//' "$work/w.$stream"
    to_utf8 "$work/w.$stream"
  done
  sed -i 's#\\#/#g' "$work/w.err"
  if cmp -s "$work/l.rc" "$work/w.rc" && cmp -s "$work/l.out" "$work/w.out" && cmp -s "$work/l.err" "$work/w.err"; then
    pass "$name"
  else
    fail "$name" "$(diff <(cat "$work/l.rc" "$work/l.out" "$work/l.err") <(cat "$work/w.rc" "$work/w.out" "$work/w.err"))"
  fi
}

# The Wine prefix, made once.
wine_run cmd /c exit 0 >/dev/null 2>&1

fixtures="$root/tests/fixtures"
cases="$work/cases"
mkdir -p "$cases"
cp "$fixtures"/end_to_end/*.cfg "$fixtures"/batch/* "$cases/"
printf 'Model Name:QVXE25C5AWF\r\nFactory default:0\r\nSSID:Caf\xe9\r\nIP address:10.0.0.300\r\nBogus:1\r\n' >"$cases/broken.cfg"

same_run "version" "$cases" --version
same_run "fields" "$cases" fields
same_run "fields --json" "$cases" fields --json
for f in "$cases"/*.cfg; do
  same_run "check $(basename "$f")" "$cases" check --strict "$(basename "$f")"
  same_run "show $(basename "$f")" "$cases" show "$(basename "$f")"
done
same_run "show --json" "$cases" show --json network_w.cfg

# Windows' own special names are refused at once, never waited on.
for special in NUL CON COM1 'C:\windows' '\\.\PhysicalDrive0'; do
  (cd "$cases" && timeout 60 "$root/scripts/windows/wine-run.sh" "$dist/stelvor-config.exe" check "$special" \
    </dev/null >"$work/s.out" 2>"$work/s.err")
  rc=$?
  if [ "$rc" = 1 ] && grep -q "error: cannot read the file" "$work/s.err"; then
    pass "check refuses $special"
  else
    fail "check refuses $special" "exit $rc: $(cat "$work/s.err")"
  fi
done

# A fleet: the same messages and the same tree, byte for byte.
(cd "$cases" && "$linux" batch --template site.cfg units.csv --out fleet >"$work/l.out" 2>"$work/l.err")
mv "$cases/fleet" "$cases/fleet-linux"
(cd "$cases" && wine_run "$dist/stelvor-config.exe" batch --template site.cfg units.csv --out fleet >"$work/w.out" 2>"$work/w.err")
sed -i 's/\r$//' "$work/w.out" "$work/w.err"
sed -i 's#\\#/#g' "$work/w.err" "$work/w.out"
if cmp -s "$work/l.out" "$work/w.out" && cmp -s "$work/l.err" "$work/w.err"; then
  pass "batch: the same messages"
else
  fail "batch: the same messages" "$(diff "$work/l.out" "$work/w.out"; diff "$work/l.err" "$work/w.err")"
fi
if diff -r "$cases/fleet-linux" "$cases/fleet" >"$work/diff" 2>&1; then
  pass "batch tree byte for byte"
else
  fail "batch tree byte for byte" "$(cat "$work/diff")"
fi

# Non-ASCII letters in every path.
umlaut="$work/Zoë/Depot Süd"
mkdir -p "$umlaut"
cp "$fixtures"/batch/* "$fixtures"/end_to_end/network_e.cfg "$umlaut/"
same_run "check in a folder with non-ASCII letters" "$umlaut" check network_e.cfg
(cd "$umlaut" && wine_run "$dist/stelvor-config.exe" batch --template site.cfg units.csv --out "Flotte Süd" -q >/dev/null 2>&1)
(cd "$umlaut" && "$linux" batch --template site.cfg units.csv --out "fleet-linux" -q >/dev/null 2>&1)
if diff -r "$umlaut/fleet-linux" "$umlaut/Flotte Süd" >"$work/diff" 2>&1; then
  pass "batch into a folder with non-ASCII letters"
else
  fail "batch into a folder with non-ASCII letters" "$(cat "$work/diff")"
fi

# A table saved on a Central European system: Windows has the code page
# itself (Qt for Windows has no ICU), and says what Linux says.
cp1250="$work/cp1250"
mkdir -p "$cp1250"
cp "$fixtures"/batch/site.cfg "$cp1250/"
printf 'Model Name,Charge Box ID,IP address,SSID\nQVXE25C5AWF,CB-1,192.168.1.11,Hala-\xa3\xf3d\x9f\n' >"$cp1250/units.csv"
# (The console's code page cannot show "Ł": the word itself is not compared.)
(cd "$cp1250" && wine_run "$dist/stelvor-config.exe" batch --template site.cfg units.csv --out fleet -q >/dev/null 2>"$work/w.err"; echo $? >"$work/w.rc")
if [ "$(cat "$work/w.rc")" = 1 ] && grep -q "units.csv:2: error: the table is saved in Windows-1250 (Central European), not in Windows-1252" "$work/w.err" && [ ! -e "$cp1250/fleet" ]; then
  pass "batch names a table saved in Windows-1250"
else
  fail "batch names a table saved in Windows-1250" "$(cat "$work/w.rc" "$work/w.err")"
fi
# A Czech one, whose letters are all letters in Windows-1252 too (uchardet
# tells it), and the same table read with --encoding: the letters Windows-1252
# lacks are named, as on Linux.
czech="$work/czech"
mkdir -p "$czech"
cp "$fixtures"/batch/site.cfg "$czech/"
printf 'Model Name,Charge Box ID,IP address,SSID\nQVXE25C5AWF,CB-1,192.168.1.11,P\xf8erov-\xc8ern\xe1\n' >"$czech/units.csv"
for encoding in "" windows-1250; do
  (cd "$czech" && wine_run "$dist/stelvor-config.exe" batch ${encoding:+--encoding "$encoding"} --template site.cfg units.csv --out fleet -q >/dev/null 2>"$work/w.err"; echo $? >"$work/w.rc")
  (cd "$czech" && "$linux" batch ${encoding:+--encoding "$encoding"} --template site.cfg units.csv --out fleet-linux -q >/dev/null 2>"$work/l.err")
  if [ "$(cat "$work/w.rc")" = 1 ] && [ "$(head -c 60 "$work/w.err")" = "$(head -c 60 "$work/l.err")" ] && [ ! -e "$czech/fleet" ]; then
    pass "batch ${encoding:+--encoding $encoding }on a Czech table says what Linux says"
  else
    fail "batch ${encoding:+--encoding $encoding }on a Czech table says what Linux says" "$(cat "$work/w.rc" "$work/w.err" "$work/l.err")"
  fi
done

# The record, drawn by the helper program beside stelvor-config.exe.
(cd "$cases" && wine_run "$dist/stelvor-config.exe" record --out record.pdf --site "Depot Süd" network_e.cfg network_w.cfg >"$work/r.out" 2>&1)
rc=$?
if [ "$rc" = 0 ] && head -c 5 "$cases/record.pdf" | grep -q '%PDF-'; then
  pass "record through the helper program"
else
  fail "record through the helper program" "exit $rc: $(cat "$work/r.out")"
fi

# A probe against the test back office on the loopback.
/usr/bin/python3 "$root/tests/cli/back_office.py" --record "$work/office.json" >"$work/office.out" 2>&1 &
office_pid=$!
for _ in $(seq 1 100); do grep -q '^PORT ' "$work/office.out" 2>/dev/null && break; sleep 0.1; done
port="$(sed -n 's/^PORT //p' "$work/office.out")"
if [ -n "$port" ]; then
  printf 'Model Name:QVXE25C5AEF\r\nFactory default:0\r\nCharge Box ID:CB-1\r\nBack Office:2\r\nServer URL:ws://127.0.0.1:%s/ocpp/\r\n' "$port" >"$cases/probe.cfg"
  (cd "$cases" && wine_run "$dist/stelvor-config.exe" probe --json probe.cfg >"$work/p.out" 2>"$work/p.err")
  rc=$?
  if [ "$rc" = 0 ] && grep -q '"outcome": *"accepted"' "$work/p.out"; then
    pass "probe accepted by the back office"
  else
    fail "probe accepted by the back office" "exit $rc: $(cat "$work/p.out" "$work/p.err")"
  fi
else
  fail "probe accepted by the back office" "the back office did not start: $(cat "$work/office.out")"
fi

# The wizard's window, with the Windows platform plugin on a virtual display.
display=:57
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
(cd "$cases" && DISPLAY="$display" wine_run "$dist/stelvor-wizard.exe" >/dev/null 2>&1 &)
window=""
for _ in $(seq 1 300); do
  window="$(DISPLAY="$display" xwininfo -root -tree 2>/dev/null | grep '"DC Stelvor Configuration Wizard"' | awk '{print $1}' | head -n 1)"
  [ -n "$window" ] && break
  sleep 0.2
done
if [ -n "$window" ]; then
  pass "the wizard's window found by its title"
  DISPLAY="$display" import -window "$window" "$wbuild/windows-system.png" 2>/dev/null \
    && pass "screenshot of the System page (build-windows/windows-system.png)" \
    || fail "screenshot of the System page"
else
  fail "the wizard's window found by its title"
fi
wine_end

# The installer: silent install for the current user, the programs run from
# the install folder and from the PATH, silent uninstall leaves nothing.
setup="$(ls "$wbuild"/stelvor-wizard-*-setup.exe | head -n 1)"
export WIZARD_WINE_PREFIX="$work/wine-install"
wine_run cmd /c exit 0 >/dev/null 2>&1
before="$(cd "$WIZARD_WINE_PREFIX" && find drive_c -type f | sort)"
wine_run "$setup" /S >/dev/null 2>&1
wine_wait
installed="$(find "$WIZARD_WINE_PREFIX/drive_c" -path '*Programs/DC Stelvor Configuration Wizard/stelvor-config.exe' | head -n 1)"
if [ -n "$installed" ]; then
  pass "installed silently for the current user"
else
  fail "installed silently for the current user"
fi
if wine_run cmd /c "stelvor-config --version" 2>/dev/null | grep -q 'stelvor-config'; then
  pass "stelvor-config found on the PATH"
else
  fail "stelvor-config found on the PATH" "$(wine_run reg query 'HKCU\Environment' /v Path 2>&1)"
fi
if wine_run reg query 'HKCU\Software\Classes\.cfg\OpenWithProgids' >/dev/null 2>&1; then
  pass "offered in Open with for .cfg files"
else
  fail "offered in Open with for .cfg files"
fi
# A signed build's uninstaller is signed too (it is made inside makensis).
if [ -n "${WIZARD_SIGN_CA:-}" ] && [ -n "$installed" ]; then
  if osslsigncode verify -CAfile "$WIZARD_SIGN_CA" -in "$(dirname "$installed")/uninstall.exe" >/dev/null 2>&1; then
    pass "the uninstaller's signature verified against the authority"
  else
    fail "the uninstaller's signature verified against the authority"
  fi
fi
if [ -n "$installed" ]; then
  wine_run "$(dirname "$installed")/uninstall.exe" /S >/dev/null 2>&1
  # The uninstaller copies itself away and runs from there: wait for it.
  wine_wait
fi
after="$(cd "$WIZARD_WINE_PREFIX" && find drive_c -type f | sort)"
left="$(comm -13 <(echo "$before") <(echo "$after") | grep -v -i -e '/Temp/' -e '/windows/' || true)"
path_left="$(wine_run reg query 'HKCU\Environment' /v Path 2>/dev/null | grep -i 'Stelvor' || true)"
keys_left=""
for key in 'HKCU\Software\Classes\Applications\stelvor-wizard.exe' 'HKCU\Software\Classes\StelvorWizard.Configuration' \
  'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\StelvorWizard'; do
  # reg says "not found" on standard output: its exit code tells.
  wine_run reg query "$key" >/dev/null 2>&1 && keys_left="$keys_left $key"
done
if [ -z "$left$path_left$keys_left" ]; then
  pass "uninstalled leaving nothing"
else
  fail "uninstalled leaving nothing" "$left$path_left$keys_left"
fi

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
