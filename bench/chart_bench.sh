#!/bin/bash
# Charts at volume: a report with a chart on every page, converted by talvernpdf (pages
# per second; aim at least 200) and recorded by the viewer (memory per page beyond the
# pictures it keeps; aim at most 4 KB). Two reports: the same chart on every page (equal
# charts share one picture) and other values on every page (a picture per page).
#
# usage: bench/chart_bench.sh [PAGES]      (default 1000)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${TALVERN_BUILD_DIR:-$ROOT/build}"
PAGES="${1:-1000}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
M="/usr/bin/python3 $ROOT/bench/measure.py"
# One chart picture: 4 x 3 inches at 192 pixels per inch, 24 bits.
PICTURE_MB=$(awk 'BEGIN{printf "%.3f", 768*576*3/1048576}')

/usr/bin/python3 "$ROOT/bench/chart_bench_gen.py" "$WORK/in" "$PAGES"
mkdir -p "$WORK/home"
: > "$WORK/home/talvern.dat"

measure() {  # command -> "seconds peakMB rc cpu"
  sync
  $M "TALVERN_HOME=$WORK/home $1"
}

converter() {  # report
  local best="" secs peak rc cpu pages
  for _ in 1 2 3; do  # the best of three: the machine is shared
    read -r secs peak rc cpu <<<"$(measure "$BUILD/pdf/talvernpdf $WORK/in/$1.tv /PDF $WORK/$1.pdf")"
    [ "$rc" = 0 ] || { echo "talvernpdf $1: exit $rc" >&2; exit 1; }
    if [ -z "$best" ] || awk -v a="$secs" -v b="$best" 'BEGIN{exit !(a<b)}'; then best=$secs; fi
  done
  pages=$(pdfinfo "$WORK/$1.pdf" | awk '/^Pages:/{print $2}')
  printf "talvernpdf %-7s %5s pages %7.3f s %7.0f pages/s  %4s placements of %4s pictures  qpdf %s\n" "$1" \
    "$pages" "$best" "$(awk -v p="$pages" -v s="$best" 'BEGIN{print p/s}')" \
    "$(pdfimages -list "$WORK/$1.pdf" | awk 'NR>2' | wc -l)" \
    "$(pdfimages -list "$WORK/$1.pdf" | awk 'NR>2{print $11}' | sort -u | wc -l)" \
    "$(qpdf --check "$WORK/$1.pdf" >/dev/null 2>&1 && echo ok || echo FAILED)"
}

recording() {  # report -> peak MB of the viewer recording it without output
  local secs peak rc cpu
  read -r secs peak rc cpu <<<"$(measure "$BUILD/viewer/talvern $WORK/in/$1.tv /EXPORT-NONE - /NOPROGRESS")"
  echo "$peak $secs"
}

echo "$PAGES pages, one 4 x 3 inch chart per page ($PICTURE_MB MB per picture)"
converter same
converter varied
read -r BASE BASE_S <<<"$(recording plain)"
read -r SAME SAME_S <<<"$(recording same)"
read -r VARIED VARIED_S <<<"$(recording varied)"
awk -v pages="$PAGES" -v base="$BASE" -v same="$SAME" -v varied="$VARIED" -v pic="$PICTURE_MB" \
    -v bs="$BASE_S" -v ss="$SAME_S" -v vs="$VARIED_S" 'BEGIN{
  printf "talvern recording plain   %8.1f MB peak %6.2f s\n", base, bs
  printf "talvern recording same    %8.1f MB peak %6.2f s  %6.2f KB per page beyond 1 picture\n", same, ss, (same - base - pic) * 1024 / pages
  printf "talvern recording varied  %8.1f MB peak %6.2f s  %6.2f KB per page beyond %d pictures\n", varied, vs, (varied - base - pic * pages) * 1024 / pages, pages
}'
