#!/bin/bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh"
BUILD="${TALVERN_BUILD_DIR:-$ROOT/build}"
ctest --test-dir "$BUILD" --output-on-failure -j2 --timeout 300
# A short run of the fuzz targets (clang, AddressSanitizer, UBSan); scripts/fuzz.sh 3600 runs longer.
"$ROOT/scripts/fuzz.sh" "${TALVERN_FUZZ_SECONDS:-20}"
