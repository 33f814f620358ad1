#!/bin/bash
# Records a generated column report with the viewer and writes it as PDF
# (talvern /EXPORT-PDF), beside talvernpdf converting the same report; prints time, CPU
# time, pages per second (pages of the produced PDF) and peak memory of both, the time of
# the viewer's recording alone (an export of an unknown kind records and writes nothing),
# and the viewer's ratios to talvernpdf.
#
# usage: bench/viewer_bench.sh [PAGES]      (report pages asked of gen_reports.py, default 10000)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${TALVERN_BUILD_DIR:-$ROOT/build}"
PAGES="${1:-10000}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
M="/usr/bin/python3 $ROOT/bench/measure.py"

/usr/bin/python3 "$ROOT/bench/gen_reports.py" "$WORK/in" "$PAGES"
INPUT_MB=$(du -m "$WORK/in/columns.tv" | cut -f1)
# A private program directory with default settings for both programs.
mkdir -p "$WORK/home"
: > "$WORK/home/talvern.dat"

run() {  # name pdf command -> prints a line; echoes "seconds peak" for the ratios
  local name=$1 pdf=$2 cmd=$3 secs peak rc cpu pages pps
  # The write-back of earlier files (the generated input, the last PDF) would otherwise
  # take a processor from the run measured.
  sync
  read -r secs peak rc cpu <<<"$($M "TALVERN_HOME=$WORK/home $cmd")"
  pages=$PAGES
  [ -n "$pdf" ] && pages=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/{print $2}')
  pps=$(awk -v p="${pages:-0}" -v s="$secs" 'BEGIN{printf "%.0f", p/s}')
  printf "%-34s %7s pages %8.3f s (cpu %7.3f s) %7s pages/s %8.1f MB peak%s\n" "$name" "$pages" \
    "$secs" "$cpu" "$pps" "$peak" "$([ "$rc" = 0 ] || echo "  (exit $rc)")" >&2
  echo "$secs $peak"
}

echo "input: columns.tv, $PAGES pages, $INPUT_MB MB" >&2
read -r V_S V_M <<<"$(run "talvern /EXPORT-PDF" "$WORK/viewer.pdf" "$BUILD/viewer/talvern $WORK/in/columns.tv /EXPORT-PDF $WORK/viewer.pdf /NOPROGRESS")"
run "talvern recording only" "$WORK/viewer.pdf" "$BUILD/viewer/talvern $WORK/in/columns.tv /EXPORT-NONE - /NOPROGRESS" >/dev/null
read -r P_S P_M <<<"$(run "talvernpdf" "$WORK/converter.pdf" "$BUILD/pdf/talvernpdf $WORK/in/columns.tv /PDF $WORK/converter.pdf")"
for f in viewer converter; do
  printf "  %s.pdf: %s pages, qpdf --check %s\n" "$f" \
    "$(pdfinfo "$WORK/$f.pdf" 2>/dev/null | awk '/^Pages:/{print $2}')" \
    "$(qpdf --check "$WORK/$f.pdf" >/dev/null 2>&1 && echo ok || echo FAILED)" >&2
done
awk -v vs="$V_S" -v ps="$P_S" -v vm="$V_M" -v pm="$P_M" 'BEGIN{
  printf "talvern / talvernpdf: time %.2fx, peak memory %.2fx (aim: both within 2x)\n", vs/ps, vm/pm }' >&2
