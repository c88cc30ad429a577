#!/usr/bin/env bash
# Makes the Windows Installer package of a portable folder with msitools'
# wixl: the folder's files as components (listed by wixl-heat, in name
# order, so the same folder gives the same components), and
# packaging/windows/stelvor-wizard.wxs around them.
#   make-msi.sh DIST VERSION OUT.msi
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
dist="$(cd "$1" && pwd)"
version="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
out="$(cd "$(dirname "$3")" && pwd)/$(basename "$3")"
# wixl takes the files' paths relative to the descriptors: all of them in
# one folder.
ln -s "$dist" "$work/dist"
cp "$root/packaging/windows/stelvor-wizard.wxs" "$root/packaging/windows/stelvor-wizard.ico" "$work/"
(cd "$dist" && find . -type f | sed 's#^\./##' | LC_ALL=C sort | sed 's#^#dist/#') \
  | wixl-heat --var var.SourceDir -p dist/ --component-group ProgramFiles --directory-ref INSTALLDIR --win64 \
    >"$work/files.wxs"
(cd "$work" && wixl -a x64 -D Win64=yes -D Version="$version" -D SourceDir=dist -D Icon=stelvor-wizard.ico \
  -o package.msi stelvor-wizard.wxs files.wxs)
# The PATH entry: "=-*PATH" is the machine's PATH, set at install and taken
# off at removal; "[~];" appends to what is there. With the two standard
# actions that write and remove it, in their usual places.
printf 'Environment\tName\tValue\tComponent_\ns72\tl255\tL255\ts72\nEnvironment\tEnvironment\n' >"$work/Environment.idt"
printf 'PathEntry\t=-*PATH\t[~];[INSTALLDIR]\tOnPath\n' >>"$work/Environment.idt"
msiinfo export "$work/package.msi" InstallExecuteSequence >"$work/InstallExecuteSequence.idt"
printf 'RemoveEnvironmentStrings\t\t3300\nWriteEnvironmentStrings\t\t5200\n' >>"$work/InstallExecuteSequence.idt"
(cd "$work" && msibuild package.msi -i Environment.idt -i InstallExecuteSequence.idt)
mv "$work/package.msi" "$out"
