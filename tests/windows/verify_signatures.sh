#!/usr/bin/env bash
# Every signed file of a signed Windows build verified against the authority
# that issued the signing certificate: the three programs in the portable
# folder and in the zip, the installer, and the MSI; and that a file changed
# after signing no longer verifies (the check can fail).
#   tests/windows/verify_signatures.sh BUILD_WINDOWS CA.pem
# Prints "N passed, N failed"; exits 1 on any failure.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
wbuild="$(cd "$1" && pwd)"
ca="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# shellcheck source=wine-checks.sh
. "$root/tests/windows/wine-checks.sh"

version="$(sed -n 's/^project([^)]*VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
unzip -q "$wbuild/stelvor-wizard-$version-portable.zip" -d "$work/zip"
verified() { osslsigncode verify -CAfile "$ca" -in "$1" >"$work/verify.log" 2>&1; }
for file in "$wbuild"/dist/stelvor-{wizard,config,record}.exe "$work/zip/stelvor-wizard-$version"/stelvor-{wizard,config,record}.exe \
  "$wbuild/stelvor-wizard-$version-setup.exe" "$wbuild/stelvor-wizard-$version.msi"; do
  name="${file#"$wbuild/"}"
  name="${name#"$work/"}"
  if verified "$file"; then
    pass "signature of $name verified against the authority"
  else
    fail "signature of $name verified against the authority" "$(grep -v '^$' "$work/verify.log" | tail -n 8)"
  fi
done
cp "$wbuild/dist/stelvor-config.exe" "$work/changed.exe"
# A byte of the program's code changed after signing.
printf '\x90' | dd of="$work/changed.exe" bs=1 seek=4096 conv=notrunc 2>/dev/null
if ! verified "$work/changed.exe"; then
  pass "a program changed after signing fails verification"
else
  fail "a program changed after signing fails verification"
fi
summary
