#!/bin/bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan; undefined behaviour
# stops a run like a crash) and runs each from its corpus for SECONDS (default 20).
#   scripts/fuzz.sh            short run of every target, as in CI (under 5 minutes)
#   scripts/fuzz.sh 3600       a long run of every target (see docs/hardening.md)
#   scripts/fuzz.sh 600 png_picture_fuzz settings_fuzz    chosen targets only
#   TALVERN_FUZZ_CLOCK=cpu scripts/fuzz.sh 3600 ...       SECONDS of processor time the
#       fuzzer gets rather than of wall time: for a long run niced beside other work
#   scripts/fuzz.sh merge print_object_diff_fuzz          after a long run: minimize what
#       it reached into tests/fuzz/corpus/<target>/ (libFuzzer -merge=1), to be committed
# A run starts from the minimized corpus kept in tests/fuzz/corpus/<target>/, the fixtures
# and the kept findings (tests/fuzz/regressions/), so that CI re-checks what earlier long
# runs reached. Findings (crash-*, leak-*, timeout-*, oom-*) land in
# build-fuzz/findings/<target>/; the run's corpus grows in build-fuzz/corpus/<target>/ from
# one run to the next.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
MODE=run
if [ "${1:-}" = merge ]; then
  MODE=merge
  shift
  SECONDS_TO_RUN=0
else
  SECONDS_TO_RUN="${1:-20}"
  shift || true
fi
BUILD="${TALVERN_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then
  TARGETS=(process_report_fuzz print_object_diff_fuzz load_package_fuzz esc_definition_fuzz
           bmp_picture_fuzz jpeg_picture_fuzz gif_picture_fuzz png_picture_fuzz settings_fuzz)
fi
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTALVERN_FUZZ=ON -DTALVERN_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j2 --target "${TARGETS[@]}"

PICTURES="$ROOT/tests/fixtures/pictures"
KEPT="$ROOT/tests/fuzz/corpus"
# Small pictures that IMG finds (TALVERN_FUZZ_SEARCH_DIR) and so reaches the loaders; kept
# apart from the corpus, so that a merge keeps reports only.
SEARCH="$BUILD/fuzz-pictures"
mkdir -p "$SEARCH"
cp "$PICTURES"/{pal4.bmp,rle8.bmp,gray.jpg,quadrants.kvx,interlaced.gif,transparent.gif,palette_trns.png,interlaced.png} "$SEARCH"/

# Corpus of a run: what earlier runs here reached (until a merge), the kept corpus and the
# fixtures.
seed() {
  local corpus="$BUILD/corpus/$1"
  mkdir -p "$corpus"
  if [ -d "$KEPT/$1" ]; then cp "$KEPT/$1"/* "$corpus"/ 2>/dev/null || true; fi
  case "$1" in
    process_report_fuzz|print_object_diff_fuzz)
      # Both read reports: a target without a kept corpus of its own starts from the
      # other's (each replaying both would double the short run's time).
      if [ -z "$(ls -A "$KEPT/$1" 2>/dev/null)" ]; then
        cp "$KEPT"/process_report_fuzz/* "$KEPT"/print_object_diff_fuzz/* "$corpus"/ 2>/dev/null || true
      fi
      cp "$ROOT"/examples/*.txt "$ROOT"/tests/fixtures/reports/*.txt "$ROOT"/tests/fuzz/reports/*.txt \
        "$ROOT"/tests/fuzz/regressions/*.txt "$ROOT"/tests/hostile/fixtures/*.txt "$corpus"/ ;;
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

options_of() {
  # TALVERN_FUZZ_TIMEOUT: seconds one input may take (wall time: raise it on a loaded
  # machine, where a niced run gets little of the processor, and add -ignore_timeouts=1
  # when the fuzzers may be stopped meanwhile, e.g. for a benchmark).
  # TALVERN_FUZZ_FLAGS: more libFuzzer flags, e.g. "-fork=1 -ignore_crashes=1" to go on
  # after a finding in a long run.
  options=(-timeout="${TALVERN_FUZZ_TIMEOUT:-10}" -rss_limit_mb=2048 ${TALVERN_FUZZ_FLAGS:-})
  case "$1" in
    process_report_fuzz|print_object_diff_fuzz) options+=(-max_len=4096 -dict="$ROOT/tests/fuzz/report.dict") ;;
    esc_definition_fuzz) options+=(-max_len=8192) ;;
    *) options+=(-max_len=65536) ;;
  esac
}

run_target() {
  local target="$1"
  (cd "$BUILD/findings/$target" &&
   TALVERN_FUZZ_SEARCH_DIR="$SEARCH" \
   UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
   exec "$BUILD/tests/fuzz/$target" "${@:2}")
}

# Runs a target until it has had SECONDS_TO_RUN seconds of processor time, then interrupts
# it as Ctrl-C would (libFuzzer prints its final figures and exits with 72).
run_for_processor_time() {
  # Started here rather than through run_target, so that $! is the fuzzer itself (exec
  # replaces the one subshell) and its processor time can be read.
  (cd "$BUILD/findings/$1" &&
   TALVERN_FUZZ_SEARCH_DIR="$SEARCH" \
   UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
   exec "$BUILD/tests/fuzz/$1" "${@:2}") &
  local pid=$! ticks=0 now limit status=0
  limit=$((SECONDS_TO_RUN * $(getconf CLK_TCK)))
  while kill -0 "$pid" 2>/dev/null; do
    sleep 5
    # Its own time and that of the children it waited for (-fork=1 runs inputs in children).
    now=$(awk '{print $14 + $15 + $16 + $17}' "/proc/$pid/stat" 2>/dev/null || echo "$ticks")
    ticks=${now:-$ticks}
    if [ "$ticks" -ge "$limit" ]; then
      # With -fork=1 the parent ends only once the input runner it waits for is interrupted.
      kill -INT "$pid"
      pkill -INT -P "$pid" 2>/dev/null || true
      pkill -INT -f "$BUILD/tests/fuzz/$1 " 2>/dev/null || true
      break
    fi
  done
  wait "$pid" || status=$?
  echo "== $1: $((ticks / $(getconf CLK_TCK))) s of processor time (at least), ended $(date -u '+%F %T'), exit $status"
  [ "$status" -eq 0 ] || [ "$status" -eq 72 ]
}

for target in "${TARGETS[@]}"; do
  mkdir -p "$BUILD/findings/$target"
  options_of "$target"
  if [ "$MODE" = merge ]; then
    # The kept corpus and what the last run reached, minimized into a fresh directory.
    merged="$BUILD/merged/$target"
    rm -rf "$merged"
    mkdir -p "$merged" "$KEPT/$target" "$BUILD/corpus/$target"
    echo "== merging $target into tests/fuzz/corpus/$target"
    run_target "$target" "${options[@]}" -merge=1 "$merged" "$KEPT/$target" "$BUILD/corpus/$target"
    rm -rf "${KEPT:?}/$target"
    mv "$merged" "$KEPT/$target"
    du -sh "$KEPT/$target"
    continue
  fi
  seed "$target"
  if [ "${TALVERN_FUZZ_CLOCK:-wall}" = cpu ]; then
    echo "== $target for $SECONDS_TO_RUN s of processor time (started $(date -u '+%F %T'))"
    run_for_processor_time "$target" "${options[@]}" -print_final_stats=1 "$BUILD/corpus/$target"
  else
    echo "== $target for $SECONDS_TO_RUN s"
    run_target "$target" "${options[@]}" -max_total_time="$SECONDS_TO_RUN" "$BUILD/corpus/$target"
  fi
done
