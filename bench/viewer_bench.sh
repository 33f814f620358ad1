#!/bin/bash
# Records a generated column report with the viewer and writes it as PDF
# (talvern /EXPORT-PDF), beside talvernpdf converting the same report; prints time, CPU
# time, pages per second (pages of the produced PDF) and peak memory of both, the time of
# the viewer's recording alone (an export of an unknown kind records and writes nothing),
# and the viewer's ratios to talvernpdf.
#
# usage: bench/viewer_bench.sh [PAGES ...]   (report pages asked of gen_reports.py;
#                                             default 10000 and 100000, a batch month)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${TALVERN_BUILD_DIR:-$ROOT/build}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
M="/usr/bin/python3 $ROOT/bench/measure.py"
# A private program directory with default settings for both programs.
mkdir -p "$WORK/home"
: > "$WORK/home/talvern.dat"

run() {  # name pdf command -> prints a line; echoes "seconds peak" for the ratios
  local name=$1 pdf=$2 cmd=$3 secs peak rc cpu pages pps
  # The write-back of earlier files (the generated input, the last PDF) would otherwise
  # take a processor from the run measured.
  sync
  read -r secs peak rc cpu <<<"$($M "TALVERN_HOME=$WORK/home $cmd")"
  pages=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/{print $2}')
  pps=$(awk -v p="${pages:-0}" -v s="$secs" 'BEGIN{printf "%.0f", p/s}')
  printf "%-34s %7s pages %8.3f s (cpu %7.3f s) %7s pages/s %8.1f MB peak%s\n" "$name" "$pages" \
    "$secs" "$cpu" "$pps" "$peak" "$([ "$rc" = 0 ] || echo "  (exit $rc)")" >&2
  echo "$secs $peak"
}

# qpdf's check of a file of gigabytes takes minutes: those are only counted by pdfinfo.
check() {  # name pdf
  if [ "$(du -m "$2" | cut -f1)" -lt 1024 ]; then
    printf "  %s: qpdf --check %s\n" "$1" "$(qpdf --check "$2" >/dev/null 2>&1 && echo ok || echo FAILED)" >&2
  fi
}

bench() {  # pages
  local pages=$1 input_mb
  rm -rf "$WORK/in"
  /usr/bin/python3 "$ROOT/bench/gen_reports.py" "$WORK/in" "$pages" columns
  input_mb=$(du -m "$WORK/in/columns.tv" | cut -f1)
  echo "input: columns.tv, $pages pages asked, $input_mb MB" >&2
  read -r V_S V_M <<<"$(run "talvern /EXPORT-PDF" "$WORK/viewer.pdf" "$BUILD/viewer/talvern $WORK/in/columns.tv /EXPORT-PDF $WORK/viewer.pdf /NOPROGRESS")"
  check viewer.pdf "$WORK/viewer.pdf"
  rm -f "$WORK/viewer.pdf"
  local rec_pdf="$WORK/converter.pdf"
  read -r P_S P_M <<<"$(run "talvernpdf" "$rec_pdf" "$BUILD/pdf/talvernpdf $WORK/in/columns.tv /PDF $rec_pdf")"
  check converter.pdf "$rec_pdf"
  # The recording alone writes no file: its pages are counted in talvernpdf's.
  run "talvern recording only" "$rec_pdf" "$BUILD/viewer/talvern $WORK/in/columns.tv /EXPORT-NONE - /NOPROGRESS" >/dev/null
  rm -f "$rec_pdf"
  awk -v vs="$V_S" -v ps="$P_S" -v vm="$V_M" -v pm="$P_M" -v in_mb="$input_mb" 'BEGIN{
    printf "talvern / talvernpdf: time %.2fx (aim 1.5x), peak memory %.2fx; talvern peak %.0f MB = input + %.0f MB (aim: input + 512 MB)\n",
      vs/ps, vm/pm, vm, vm - in_mb }' >&2
}

for pages in "${@:-10000 100000}"; do
  for p in $pages; do bench "$p"; done
done
