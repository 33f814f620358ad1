#!/bin/bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan; undefined behaviour
# stops a run like a crash) and runs each from its seed corpus for SECONDS (default 20).
#   scripts/fuzz.sh            short run of every target, as in CI (under 5 minutes)
#   scripts/fuzz.sh 3600       a long run of every target (see docs/hardening.md)
#   scripts/fuzz.sh 600 png_picture_fuzz settings_fuzz    chosen targets only
# Findings (crash-*, leak-*, timeout-*, oom-*) land in build-fuzz/findings/<target>/.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SECONDS_TO_RUN="${1:-20}"
shift || true
BUILD="${TALVERN_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then
  TARGETS=(process_report_fuzz load_package_fuzz esc_definition_fuzz bmp_picture_fuzz
           jpeg_picture_fuzz gif_picture_fuzz png_picture_fuzz settings_fuzz)
fi
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTALVERN_FUZZ=ON -DTALVERN_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j2 --target "${TARGETS[@]}"

PICTURES="$ROOT/tests/fixtures/pictures"
# Seed corpus of a target, rebuilt from the fixtures at every run.
seed() {
  local corpus="$BUILD/corpus/$1"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  case "$1" in
    process_report_fuzz)
      cp "$ROOT"/examples/*.txt "$ROOT"/tests/fixtures/reports/*.txt "$ROOT"/tests/fuzz/reports/*.txt \
        "$ROOT"/tests/hostile/fixtures/*.txt "$corpus"/
      # Small pictures beside the reports: IMG finds them (TALVERN_FUZZ_SEARCH_DIR) and so
      # reaches the loaders.
      cp "$PICTURES"/{pal4.bmp,rle8.bmp,gray.jpg,quadrants.kvx,interlaced.gif,transparent.gif,palette_trns.png,interlaced.png} "$corpus"/ ;;
    load_package_fuzz) cp "$ROOT"/tests/fuzz/packages/*.pdv "$corpus"/ ;;
    esc_definition_fuzz)
      # A definition file, a NUL byte, a print file.
      { cat "$ROOT"/spooldrv/laser.esc; printf '\0'; cat "$ROOT"/examples/print.txt; } > "$corpus/laser-print" ;;
    bmp_picture_fuzz) cp "$PICTURES"/*.bmp "$corpus"/ ;;
    jpeg_picture_fuzz) cp "$PICTURES"/*.jpg "$PICTURES"/*.kvx "$corpus"/ ;;
    gif_picture_fuzz) cp "$PICTURES"/*.gif "$corpus"/ ;;
    png_picture_fuzz) cp "$PICTURES"/*.png "$ROOT"/examples/logo.png "$corpus"/ ;;
    settings_fuzz)
      cp "$ROOT"/spooldrv/laser.esc "$corpus"/
      printf '[General]\r\nAutoDelete=1\r\nPDFfonts=3\r\nPDFcompress=0\r\n[Limits]\r\nMaxPages=10\r\nMaxPicturePixels=1000\r\n' \
        > "$corpus/talvern.dat" ;;
  esac
}

for target in "${TARGETS[@]}"; do
  seed "$target"
  mkdir -p "$BUILD/findings/$target"
  options=(-max_total_time="$SECONDS_TO_RUN" -timeout=10 -rss_limit_mb=2048)
  case "$target" in
    process_report_fuzz) options+=(-max_len=4096 -dict="$ROOT/tests/fuzz/report.dict") ;;
    esc_definition_fuzz) options+=(-max_len=8192) ;;
    *) options+=(-max_len=65536) ;;
  esac
  echo "== $target for $SECONDS_TO_RUN s"
  (cd "$BUILD/findings/$target" &&
   TALVERN_FUZZ_SEARCH_DIR="$BUILD/corpus/process_report_fuzz" \
   UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
   "$BUILD/tests/fuzz/$target" "${options[@]}" "$BUILD/corpus/$target")
done
