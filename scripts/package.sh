#!/bin/bash
# Builds the Debian package build/talvern_<version>_amd64.deb (or in $TALVERN_BUILD_DIR):
# installs what is missing, builds, and packs with CPack.
#   scripts/package.sh && sudo apt install ./build/talvern_*_amd64.deb
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${TALVERN_BUILD_DIR:-$ROOT/build}"
if [ -z "${TALVERN_SKIP_BUILD:-}" ]; then
  "$ROOT/scripts/install-deps.sh"
  "$ROOT/scripts/build.sh"
fi
# Files keep the modes the package wants, whatever the umask of the shell.
umask 022
cd "$BUILD"
cpack -G DEB >/dev/null
ls "$BUILD"/talvern_*_amd64.deb
