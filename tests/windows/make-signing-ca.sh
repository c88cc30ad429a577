#!/usr/bin/env bash
# A throwaway certificate authority and a code-signing certificate issued by
# it, for signing the Windows build in CI and verifying every signature
# against that authority. Nothing here is ever trusted anywhere else: the
# keys live in FOLDER only, and the certificates expire in two days.
#   make-signing-ca.sh FOLDER
# Writes FOLDER/ca.pem (the authority's certificate) and FOLDER/signer.pfx
# (the signing key and its certificate chain) and prints a password for the
# .pfx, made at random, on standard output for the caller to put in
# WIZARD_SIGN_PASSWORD.
set -euo pipefail
dir="$1"
mkdir -p "$dir"
chmod 700 "$dir"
cd "$dir"
password="$(openssl rand -hex 16)"
subject="/O=Stelvor CI (throwaway)"
openssl req -x509 -newkey rsa:3072 -nodes -keyout ca.key -out ca.pem -days 2 -subj "$subject/CN=Throwaway CA" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
openssl req -newkey rsa:3072 -nodes -keyout signer.key -out signer.csr -subj "$subject/CN=Throwaway code signing" \
  2>/dev/null
printf '%s\n' "basicConstraints=critical,CA:FALSE" "keyUsage=critical,digitalSignature" \
  "extendedKeyUsage=codeSigning" "subjectKeyIdentifier=hash" "authorityKeyIdentifier=keyid" >signer.ext
openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile signer.ext \
  -out signer.pem 2>/dev/null
# The password reaches openssl through a file descriptor, never the command line.
openssl pkcs12 -export -inkey signer.key -in signer.pem -certfile ca.pem -name "Throwaway code signing" \
  -out signer.pfx -passout fd:3 3<<<"$password"
rm -f ca.key signer.key signer.csr signer.ext ca.srl
echo "$password"
