#!/bin/bash
# Installs what is missing, builds, and writes the sample PDF.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh"
BUILD="${TALVERN_BUILD_DIR:-$ROOT/build}"
mkdir -p "$ROOT/out"
"$BUILD/tools/pdfsample" "$ROOT/out/sample.pdf"
echo "written: $ROOT/out/sample.pdf"
