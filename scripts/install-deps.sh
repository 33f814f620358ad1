#!/bin/bash
# Installs the Debian packages the suite builds and tests with, only those that are missing.
set -euo pipefail
PACKAGES=(
  # build
  cmake ninja-build g++ pkg-config googletest libgtest-dev libbenchmark-dev
  libfreetype-dev libfontconfig-dev libpng-dev libjpeg62-turbo-dev libgif-dev zlib1g-dev libdeflate-dev
  libzint-dev libcairo2-dev libcups2-dev libcurl4-openssl-dev
  # the windows: Qt 6 Widgets, and an X server for screenshots
  qt6-base-dev libgl-dev xvfb xauth
  # the application icon is an SVG (Qt's SVG icon engine)
  libqt6svg6
  # fonts: metric-compatible Arial, Times New Roman, Courier New; AFMs of the core fonts
  fonts-liberation2 fonts-urw-base35 fontconfig
  # a private CUPS scheduler with a PDF-writing queue for the printing tests
  cups cups-client cups-bsd cups-filters
  # the CUPS filter's tests: what it writes (strace); talverncgi behind a web server
  strace lighttpd
  # test oracles and the fuzzer's compiler
  poppler-utils qpdf zint zbar-tools clang libclang-rt-14-dev desktop-file-utils
  # spreadsheet oracles of the text exports (LibreOffice is large; its tests skip without it)
  python3-xlrd python3-olefile libreoffice-calc-nogui
  # picture oracle of the page-image export
  python3-pil
  # delivery and spooler peers on 127.0.0.1: SMTP, FTP, SOCKS5, certificates
  python3-aiosmtpd python3-pyftpdlib microsocks openssl curl
  # the Debian package, its manual pages and the checks of its desktop and unit files
  dpkg-dev help2man lintian man-db systemd
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
