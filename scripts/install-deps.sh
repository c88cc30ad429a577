#!/usr/bin/env bash
# Installs the Debian packages the wizard needs to build, run and test.
# Safe to run again: it only installs what is missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ qt6-base-dev   # compiler, build tools, Qt 6 Widgets and Qt Test
  libcli11-dev                         # the command-line parser of stelvor-config
  libcsv-dev                           # the CSV reader of stelvor-config batch's unit tables
  libuchardet-dev pkg-config           # which code page an 8-bit unit table was saved in (found by pkg-config)
  qt6-websockets-dev                   # only the test back office of tst_probe_fleet and the fleet benchmark's (the probe has its own client)
  libqt6network6 ca-certificates       # its TLS: Qt's OpenSSL backend plugin, and the system's trusted CAs
  python3 python3-websockets openssl   # the probe tests: a back office of their own, test certificates
  poppler-utils                        # the record tests: pdftotext and pdftoppm read the PDF back
  fonts-dejavu-core                    # the commissioning record's font
  fonts-wine                           # a metric-compatible Tahoma, the wizard's font
  xvfb xauth                           # a virtual display for running the window without a screen
  dpkg-dev libx11-dev                  # building and testing the Debian package
  help2man                             # the build makes the manual pages from the programs' --help
  man-db groff-base                    # rendering the manual pages in the tests
  appstream desktop-file-utils         # validating the metadata and the desktop entry
  shared-mime-info xdg-utils           # the file type and its application as a desktop sees them,
  libfile-mimeinfo-perl                # through xdg-mime, which asks File::MimeInfo outside a desktop
  dosfstools fusefat                   # a FAT volume, as on a USB stick, for the saving tests (skipped without)
  dbus-daemon at-spi2-core             # a session bus and the accessibility bus, for the screen reader test
  python3-pyatspi gir1.2-atspi-2.0 python3-gi  # the screen reader test's AT-SPI client
)
"$(dirname "${BASH_SOURCE[0]}")/ensure-packages.sh" "${packages[@]}"
