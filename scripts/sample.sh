#!/bin/bash
# Installs what is missing, builds, and converts the sample invoice listing to a PDF.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh"
BUILD="${TALVERN_BUILD_DIR:-$ROOT/build}"
mkdir -p "$ROOT/out"
cd "$ROOT/examples"
"$BUILD/pdf/talvernpdf" invoices.txt /PDF "$ROOT/out/invoices.pdf"
echo "written: $ROOT/out/invoices.pdf ($(pdfinfo "$ROOT/out/invoices.pdf" | awk '/^Pages:/{print $2}') pages)"
