#!/usr/bin/env bash
# The MSI as a company's management system runs it, each time in a fresh
# Wine prefix: installed silently, the programs used from the install folder
# and the PATH, "Open with" and the Start-menu entry there, then removed
# silently by its product code, leaving no file, key or PATH entry; and an
# earlier version installed, this one installed silently over it (one
# product after, not two), then removed leaving nothing.
#   tests/windows/test_msi.sh BUILD_WINDOWS
# Prints "N passed, N failed"; exits 1 on any failure.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
wbuild="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'wine_end; rm -rf "$work"' EXIT
# shellcheck source=wine-checks.sh
. "$root/tests/windows/wine-checks.sh"
unset WIZARD_WINDOWS_DLL_DIRS QT_PLUGIN_PATH

version="$(sed -n 's/^project([^)]*VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
msi="$wbuild/stelvor-wizard-$version.msi"
# The earlier version: the same folder under a lower version number.
"$root/scripts/windows/make-msi.sh" "$wbuild/dist" 0.0.1 "$work/stelvor-wizard-0.0.1.msi"
cp "$msi" "$work/"
folder='C:\Program Files\DC Stelvor Configuration Wizard'
installed="drive_c/Program Files/DC Stelvor Configuration Wizard"
machine_env='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'

products() { wine_run uninstaller --list 2>/dev/null | tr -d '\r' | grep -F '|||DC Stelvor Configuration Wizard'; }
machine_path() { wine_run reg query "$machine_env" /v PATH 2>/dev/null | tr -d '\r' | sed -n 's/^ *PATH *REG_[A-Z_]* *//p'; }

# A fresh prefix with the fixture on drive C:, and what drive C: holds.
fresh_prefix() {
  wine_fresh "$1"
  cp "$root/tests/fixtures/end_to_end/network_e.cfg" "$WIZARD_WINE_PREFIX/drive_c/network_e.cfg"
  files_before="$(c_files)"
}
removed() {
  local name="$1"
  wine_run msiexec /x "$code" /qn >/dev/null 2>&1
  rc=$?
  wine_wait
  left="$(comm -13 <(echo "$files_before") <(c_files))"
  [ -d "$WIZARD_WINE_PREFIX/$installed" ] && left="$left $installed/"
  keys_left=""
  for key in 'HKLM\Software\Classes\Applications\stelvor-wizard.exe' 'HKLM\Software\Classes\StelvorWizard.Configuration' \
    'HKLM\Software\Classes\.cfg' 'HKLM\Software\Classes\.' 'HKLM\Software\Tavik' \
    "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$code"; do
    reg_has "$key" && keys_left="$keys_left $key"
  done
  # (Wine leaves the separator of a removed PATH entry behind; Windows does
  # not. The entry itself must be gone.)
  path_left="$(machine_path | tr ';' '\n' | grep -i -F 'Stelvor')"
  if [ "$rc" = 0 ] && [ -z "$(products)$left$keys_left$path_left" ]; then
    pass "$name"
  else
    fail "$name" "exit $rc: $(products) $left $keys_left $path_left"
  fi
}

fresh_prefix wine-msi
(cd "$work" && wine_run msiexec /i "$(basename "$msi")" /qn >/dev/null 2>&1)
rc=$?
wine_wait
code="$(products | cut -d'|' -f1)"
if [ "$rc" = 0 ] && [ "$(products | wc -l)" = 1 ]; then
  pass "msiexec /i /qn: installed silently"
else
  fail "msiexec /i /qn: installed silently" "exit $rc; products: $(products)"
fi
if diff <(cd "$wbuild/dist" && find . -type f | sed 's#^\./##' | sort) \
  <(cd "$WIZARD_WINE_PREFIX/$installed" 2>/dev/null && find . -type f | sed 's#^\./##' | sort) >"$work/diff" 2>&1 \
  && diff -r "$wbuild/dist" "$WIZARD_WINE_PREFIX/$installed" >>"$work/diff" 2>&1; then
  pass "installed for the machine: the portable folder's files, byte for byte, in Program Files"
else
  fail "installed for the machine: the portable folder's files, byte for byte, in Program Files" "$(cat "$work/diff")"
fi
if [ "$(machine_path | tr ';' '\n' | grep -c -i -F "$folder")" = 1 ]; then
  pass "the install folder once on the machine's PATH"
else
  fail "the install folder once on the machine's PATH" "$(machine_path)"
fi
out="$(wine_run cmd /c "cd /d C:\\ && stelvor-config --version && stelvor-config check network_e.cfg" 2>&1 | tr -d '\r')"
if printf '%s\n' "$out" | grep -q "^stelvor-config $version"; then
  pass "stelvor-config run from a command prompt through the PATH"
else
  fail "stelvor-config run from a command prompt through the PATH" "$out"
fi
if find "$WIZARD_WINE_PREFIX/drive_c" -path '*Start Menu/Programs/DC Stelvor Configuration Wizard.lnk' | grep -q .; then
  pass "the Start-menu entry"
else
  fail "the Start-menu entry"
fi
command="$(wine_run reg query 'HKLM\Software\Classes\StelvorWizard.Configuration\shell\open\command' /ve 2>/dev/null | tr -d '\r')"
if reg_has 'HKLM\Software\Classes\.cfg\OpenWithProgids' && reg_has 'HKLM\Software\Classes\.\OpenWithProgids' \
  && printf '%s' "$command" | grep -q -F "\"$folder\\stelvor-wizard.exe\" \"%1\""; then
  pass "offered in Open with for .cfg files and files without an extension"
else
  fail "offered in Open with for .cfg files and files without an extension" "$command"
fi

removed "msiexec /x /qn by product code: removed, leaving nothing"

# Wine takes a removed PATH entry out but leaves its separators, and its
# command prompt then finds nothing on the PATH: the programs are used above,
# from the clean install, not after the upgrade.
fresh_prefix wine-msi-upgrade
(cd "$work" && wine_run msiexec /i "stelvor-wizard-0.0.1.msi" /qn >/dev/null 2>&1)
rc=$?
wine_wait
if [ "$rc" = 0 ] && [ "$(products | wc -l)" = 1 ]; then
  pass "msiexec /i /qn: the earlier version installed silently"
else
  fail "msiexec /i /qn: the earlier version installed silently" "exit $rc; products: $(products)"
fi
(cd "$work" && wine_run msiexec /i "$(basename "$msi")" /qn >/dev/null 2>&1)
rc=$?
wine_wait
code="$(products | cut -d'|' -f1)"
shown_version="$(wine_run reg query "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$code" /v DisplayVersion 2>/dev/null | tr -d '\r' | sed -n 's/^ *DisplayVersion *REG_SZ *//p')"
if [ "$rc" = 0 ] && [ "$(products | wc -l)" = 1 ] && [ "$shown_version" = "$version" ]; then
  pass "upgraded in place: one uninstall entry, version $version"
else
  fail "upgraded in place: one uninstall entry, version $version" "exit $rc; products: $(products); version: $shown_version"
fi

removed "msiexec /x /qn after the upgrade: removed, leaving nothing"
summary
