#!/usr/bin/env bash
# Builds Qt Base for Windows (MinGW-w64) from Debian's own source package, once, into a cache folder outside the repository, and
# prints the prefix. The folder is keyed by the Qt version and the configure
# options, so a change of either builds anew; a finished prefix is reused.
#   build-qt.sh            prints the prefix (building it when missing)
# Environment: WIZARD_WINDOWS_QT_CACHE (default ~/.cache/stelvor-wizard/qt-windows)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
toolchain="$here/toolchain-mingw64.cmake"
cache="${WIZARD_WINDOWS_QT_CACHE:-$HOME/.cache/stelvor-wizard/qt-windows}"
jobs="$(nproc)"

# The host Qt is Debian's; the Windows build must be the same version.
version="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
upstream="${version%%+*}"

qtbase_options=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  -DFEATURE_sql=OFF -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_dbus=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  -DFEATURE_tabletevent=OFF -DINPUT_openssl=no -DFEATURE_schannel=ON
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_doubleconversion=OFF
)
key="$(printf '%s\n' "$version" "${qtbase_options[@]}" "$(cat "$toolchain")" | sha256sum | cut -c1-12)"
prefix="$cache/qt-$upstream-mingw64-$key"
# One build at a time: CI starts this beside its other steps and the Windows
# step asks again, and a second run would remove the first one's work. The
# second waits, then finds the prefix complete.
mkdir -p "$cache"
exec 9>"$cache/build-qt.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work="$cache/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work"
log() { printf '%s\n' "$*" >&2; }

# Debian's source packages of the same suites as the binary ones.
sources="$work/sources.list"
sed -n '/^Types:/,$p' /etc/apt/sources.list.d/debian.sources 2>/dev/null \
  | sed 's/^Types: .*/Types: deb-src/' >"$work/debian-src.sources" || true
apt_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$work/parts"
  -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/apt-cache" -o "APT::Sandbox::User=root")
mkdir -p "$work/parts" "$work/lists/partial" "$work/apt-cache/archives/partial"
if [ -s "$work/debian-src.sources" ]; then
  cp "$work/debian-src.sources" "$work/parts/debian-src.sources"
else
  # An older machine with a one-line sources.list.
  grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$work/parts/debian-src.list"
fi
rm -f "$sources"
log "Fetching Debian's Qt sources (Qt $upstream)"
apt-get "${apt_opts[@]}" update -qq
(cd "$work" && apt-get "${apt_opts[@]}" source --download-only "qt6-base=$version" >/dev/null)
for src in qt6-base; do
  orig="$(ls "$work"/${src}_*.orig.tar.* | head -n 1)"
  mkdir -p "$work/$src"
  tar -xf "$orig" -C "$work/$src" --strip-components=1
done

host=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -print-multiarch)/cmake")
log "Configuring Qt Base for Windows"
cmake -S "$work/qt6-base" -B "$work/build-base" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
  "${host[@]}" "${qtbase_options[@]}" >"$work/configure-base.log"
log "Building Qt Base for Windows (about 35 minutes on two cores)"
# A failure shows the end of its log here: the next run starts the folder
# anew.
if ! cmake --build "$work/build-base" --parallel "$jobs" >"$work/build-base.log" 2>&1 \
  || ! cmake --install "$work/build-base" >>"$work/build-base.log" 2>&1; then
  log "Building Qt Base for Windows failed; the end of $work/build-base.log:"
  tail -n 60 "$work/build-base.log" >&2
  exit 1
fi

touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
