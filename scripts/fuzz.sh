#!/bin/bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) and runs the
# report fuzzer, then the report-package fuzzer, for SECONDS (default 60) each from their
# seed corpora.
#   scripts/fuzz.sh            short run, as in CI
#   scripts/fuzz.sh 3600       a longer run; findings land in build-fuzz/findings/
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SECONDS_TO_RUN="${1:-60}"
BUILD="${TALVERN_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTALVERN_FUZZ=ON -DTALVERN_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j2 --target process_report_fuzz
CORPUS="$BUILD/corpus"; FINDINGS="$BUILD/findings"
mkdir -p "$CORPUS" "$FINDINGS"
cp "$ROOT"/examples/*.txt "$CORPUS"/ 2>/dev/null || true
cp "$ROOT"/tests/fixtures/reports/*.txt "$CORPUS"/ 2>/dev/null || true
cd "$FINDINGS"
"$BUILD/tests/fuzz/process_report_fuzz" -max_total_time="$SECONDS_TO_RUN" -max_len=4096 \
  -timeout=10 -rss_limit_mb=2048 -dict="$ROOT/tests/fuzz/report.dict" "$CORPUS"

# Report packages: LoadPackage on arbitrary bytes, for the same time.
cmake --build "$BUILD" -j2 --target load_package_fuzz
PACKAGE_CORPUS="$BUILD/package-corpus"
mkdir -p "$PACKAGE_CORPUS"
cp "$ROOT"/tests/fuzz/packages/*.pdv "$PACKAGE_CORPUS"/
"$BUILD/tests/fuzz/load_package_fuzz" -max_total_time="$SECONDS_TO_RUN" -max_len=65536 \
  -timeout=10 -rss_limit_mb=2048 "$PACKAGE_CORPUS"
