#!/bin/bash
# Converts generated reports with talvernpdf and, when installed, the same listing with
# peer tools; prints pages per second, peak memory and the ratio to each peer.
#
# usage: bench/convert_bench.sh [PAGES] [PEER_PAGES] [BIG_PAGES]   (defaults 10000, 1000, 100000)
# BIG_PAGES is the size of a second column report, the month of a batch system; 0 skips it.
# Peers (install to compare): cups-filters (texttopdf), enscript + ghostscript, paps, groff.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${TALVERN_BUILD_DIR:-$ROOT/build}"
PAGES="${1:-10000}"
PEER_PAGES="${2:-1000}"
BIG_PAGES="${3:-100000}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
M="/usr/bin/python3 $ROOT/bench/measure.py"

/usr/bin/python3 "$ROOT/bench/gen_reports.py" "$WORK/in" "$PAGES"
/usr/bin/python3 "$ROOT/bench/gen_reports.py" "$WORK/peer" "$PEER_PAGES"
INPUT_MB=$(du -m "$WORK/in/listing.tv" | cut -f1)

# A private program directory so that talvern.dat can switch compression on and off.
mkdir -p "$WORK/home"
cp "$BUILD/pdf/talvernpdf" "$WORK/home/"

# Prints one figure line for a run and leaves its pages per second in $PPS.
# The CPU figure counts pages per second of CPU time (all threads), which stays meaningful
# when other work shares the machine.
report() {  # name pages "seconds peakMB rc cpuSeconds"
  local name=$1 pages=$2; shift 2
  local secs peak rc cpu
  read -r secs peak rc cpu <<<"$*"
  PPS=$(awk -v p="$pages" -v s="$secs" 'BEGIN{printf "%.0f", (s > 0 ? p/s : 0)}')
  local cpps; cpps=$(awk -v p="$pages" -v s="$cpu" 'BEGIN{printf "%.0f", (s > 0 ? p/s : 0)}')
  printf "%-34s %7d pages %8.3f s %9s pages/s (%s per CPU s) %7.1f MB peak%s\n" "$name" "$pages" "$secs" \
    "$PPS" "$cpps" "$peak" "$([ "$rc" = 0 ] || echo "  (exit $rc)")"
}

# Pages of a produced PDF (0 when it is missing or unreadable).
pdf_pages() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/{p=$2} END{print p+0}'; }

# Runs are preceded by sync: the file system's write-back of earlier files (the generated
# input, the previous PDF) would otherwise take the processors from the run measured.
# talvernpdf runs three times; the figures of the median run are reported.
run_talvern() {  # compress input output
  printf "[General]\r\nPDFcompress=%s\r\n" "$1" > "$WORK/home/talvern.dat"
  for _ in 1 2 3; do
    rm -f "$3"
    sync
    $M "TALVERN_HOME=$WORK/home $WORK/home/talvernpdf $2 /PDF $3"
  done | sort -n | sed -n 2p
}

echo "input: $PAGES pages, listing $INPUT_MB MB"
# convert NAME COMPRESS INPUT OUTPUT: converts, then reports with the page count of the PDF.
# qpdf's check of a file of gigabytes takes minutes: those are only counted by pdfinfo.
convert() {
  local name=$1 compress=$2 input=$3 output=$4 figures
  figures=$(run_talvern "$compress" "$input" "$output")
  report "$name" "$(pdf_pages "$output")" "$figures"
  if [ "$(du -m "$output" | cut -f1)" -lt 1024 ]; then
    printf "  %s: qpdf --check %s\n" "$(basename "$output")" \
      "$(qpdf --check "$output" >/dev/null 2>&1 && echo ok || echo FAILED)"
  fi
  rm -f "$output"
}
convert "talvernpdf listing" 0 "$WORK/in/listing.tv" "$WORK/l0.pdf"; L_UNC=$PPS
convert "talvernpdf listing PDFcompress=1" 1 "$WORK/in/listing.tv" "$WORK/l1.pdf"
convert "talvernpdf column report" 0 "$WORK/in/columns.tv" "$WORK/c0.pdf"
echo "input: columns.tv $(du -m "$WORK/in/columns.tv" | cut -f1) MB"
if [ "$BIG_PAGES" -gt 0 ]; then
  /usr/bin/python3 "$ROOT/bench/gen_reports.py" "$WORK/big" "$BIG_PAGES" columns
  echo "input: $BIG_PAGES-page columns.tv $(du -m "$WORK/big/columns.tv" | cut -f1) MB"
  convert "talvernpdf column report (big)" 0 "$WORK/big/columns.tv" "$WORK/c0big.pdf"
  rm -rf "$WORK/big"
fi
echo "targets: listing >= 20000 p/s, compressed >= 30000 p/s, column report >= 15000 p/s, peak < 64 MB + input"

P="$WORK/peer/listing.txt"
peer() {  # name command output
  local name=$1 cmd=$2 output=$3
  sync
  local figures; figures=$($M "$cmd")
  report "$name" "$(pdf_pages "$output")" "$figures"
  awk -v a="$L_UNC" -v b="$PPS" -v n="$name" 'BEGIN{ if (b > 0) printf "  talvernpdf listing / %s: %.1fx\n", n, a/b }'
}
echo "peers on a $PEER_PAGES-page listing:"
TEXTTOPDF=/usr/lib/cups/filter/texttopdf
if [ -x "$TEXTTOPDF" ]; then peer "texttopdf" "$TEXTTOPDF 1 bench bench 1 '' $P > $WORK/p1.pdf" "$WORK/p1.pdf"; fi
if command -v enscript >/dev/null && command -v ps2pdf >/dev/null; then
  peer "enscript | ps2pdf" "enscript -q -B -r -f Courier7 -o - $P | ps2pdf - $WORK/p2.pdf" "$WORK/p2.pdf"; fi
if command -v paps >/dev/null; then
  # paps before 0.7 writes PostScript only; ghostscript turns it into PDF then.
  if paps --help 2>&1 | grep -q -- --format; then
    peer "paps" "paps --format=pdf --landscape $P > $WORK/p3.pdf" "$WORK/p3.pdf"
  elif command -v ps2pdf >/dev/null; then
    peer "paps | ps2pdf" "paps --landscape $P | ps2pdf - $WORK/p3.pdf" "$WORK/p3.pdf"
  fi
fi
if command -v groff >/dev/null; then
  peer "groff" "(printf '.nf\n.ps 7\n.vs 8\n'; sed 's/^\\\\./\\\\\\&./; s/\\\\/\\\\e/g; s/\\f/\\n.bp\\n/g' $P) | groff -Tpdf > $WORK/p4.pdf" "$WORK/p4.pdf"; fi
