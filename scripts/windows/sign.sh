#!/usr/bin/env bash
# Signs Windows programs, installers and MSI packages in place with
# osslsigncode (Authenticode, SHA-256), with the key and certificate chain of
# a PKCS#12 file whose password is in WIZARD_SIGN_PASSWORD. The password goes
# to osslsigncode on its standard input, never on a command line (where any
# user of the machine could read it). With a timestamp server (RFC 3161) the
# signatures stay valid after the certificate expires.
#   sign.sh CERT.pfx TIMESTAMP_URL|"" FILE...
set -euo pipefail
pfx="$1"
timestamp="$2"
shift 2
if [ -z "${WIZARD_SIGN_PASSWORD+set}" ]; then
  echo "sign.sh: error: WIZARD_SIGN_PASSWORD is not set (the password of $pfx)" >&2
  exit 2
fi
ts=()
[ -n "$timestamp" ] && ts=(-ts "$timestamp")
for file in "$@"; do
  rm -f "$file.signed"
  printf '%s' "$WIZARD_SIGN_PASSWORD" | osslsigncode sign -pkcs12 "$pfx" -readpass - -h sha256 \
    -n "DC Stelvor Configuration Wizard" "${ts[@]}" -in "$file" -out "$file.signed" >/dev/null
  mv "$file.signed" "$file"
  echo "Signed $(basename "$file")"
done
