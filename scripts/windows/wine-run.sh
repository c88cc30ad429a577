#!/usr/bin/env bash
# Runs a Windows program of this build under Wine: a Wine prefix of the
# build's own (made on first use), the Qt and MinGW run-time DLLs on the
# program's path, Wine itself quiet.
#   wine-run.sh PROGRAM.exe [ARGUMENT...]
# Environment: WIZARD_WINE_PREFIX (default: build-windows/wine),
# WIZARD_WINDOWS_DLL_DIRS (colon-separated Linux folders with DLLs).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
export WINEPREFIX="${WIZARD_WINE_PREFIX:-$root/build-windows/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
wine=wine64
command -v wine64 >/dev/null || wine=wine
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot -i >/dev/null 2>&1 || true
  wineserver -w 2>/dev/null || true
fi
# Wine gives a Windows program none of the Unix environment's QT_*
# variables (so that a Linux desktop's Qt settings do not steer Windows
# programs); the ones a run sets go to the prefix's user environment
# instead, which Wine does give it. Set once per prefix and value.
qt_environment=""
for name in QT_QPA_PLATFORM QT_QPA_FONTDIR; do
  qt_environment="$qt_environment$name=${!name:-}"$'\n'
done
if [ "$qt_environment" != "$(cat "$WINEPREFIX/.qt-environment" 2>/dev/null)"$'\n' ]; then
  (
    flock 8
    for name in QT_QPA_PLATFORM QT_QPA_FONTDIR; do
      if [ -n "${!name:-}" ]; then
        "$wine" reg add 'HKCU\Environment' /v "$name" /d "${!name}" /f >/dev/null 2>&1
      else
        "$wine" reg delete 'HKCU\Environment' /v "$name" /f >/dev/null 2>&1 || true
      fi
    done
    printf '%s' "$qt_environment" >"$WINEPREFIX/.qt-environment"
  ) 8>"$WINEPREFIX/.qt-environment.lock"
fi
if [ -n "${WIZARD_WINDOWS_DLL_DIRS:-}" ]; then
  path=""
  IFS=: read -ra dirs <<<"$WIZARD_WINDOWS_DLL_DIRS"
  for d in "${dirs[@]}"; do
    path="${path:+$path;}Z:${d//\//\\}"
  done
  export WINEPATH="$path"
fi
exec "$wine" "$@"
