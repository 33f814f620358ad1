#!/bin/bash
# Converts generated reports with talvernpdf and, when installed, the same listing with
# peer tools; prints pages per second, peak memory and the ratio to each peer.
#
# usage: bench/convert_bench.sh [PAGES] [PEER_PAGES]      (defaults 10000 and 1000)
# Peers (install to compare): cups-filters (texttopdf), enscript + ghostscript, paps, groff.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${TALVERN_BUILD_DIR:-$ROOT/build}"
PAGES="${1:-10000}"
PEER_PAGES="${2:-1000}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
M="/usr/bin/python3 $ROOT/bench/measure.py"

/usr/bin/python3 "$ROOT/bench/gen_reports.py" "$WORK/in" "$PAGES"
/usr/bin/python3 "$ROOT/bench/gen_reports.py" "$WORK/peer" "$PEER_PAGES"
INPUT_MB=$(du -m "$WORK/in/listing.tv" | cut -f1)

# A private program directory so that talvern.dat can switch compression on and off.
mkdir -p "$WORK/home"
cp "$BUILD/pdf/talvernpdf" "$WORK/home/"

report() {  # name pages "seconds peakMB rc"
  local name=$1 pages=$2; shift 2
  read -r secs peak rc <<<"$*"
  local pps; pps=$(awk -v p="$pages" -v s="$secs" 'BEGIN{printf "%.0f", p/s}')
  printf "%-34s %7d pages %8.3f s %9s pages/s %7.1f MB peak%s\n" "$name" "$pages" "$secs" "$pps" "$peak" \
    "$([ "$rc" = 0 ] || echo "  (exit $rc)")"
  echo "$pps"
}

run_talvern() {  # compress input output
  printf "[General]\r\nPDFcompress=%s\r\n" "$1" > "$WORK/home/talvern.dat"
  $M "TALVERN_HOME=$WORK/home $WORK/home/talvernpdf $2 /PDF $3"
}

echo "input: $PAGES pages, listing $INPUT_MB MB"
L_UNC=$(report "talvernpdf listing" "$PAGES" "$(run_talvern 0 "$WORK/in/listing.tv" "$WORK/l0.pdf")" | tee /dev/stderr | tail -1)
L_CMP=$(report "talvernpdf listing PDFcompress=1" "$PAGES" "$(run_talvern 1 "$WORK/in/listing.tv" "$WORK/l1.pdf")" | tee /dev/stderr | tail -1)
C_UNC=$(report "talvernpdf column report" "$PAGES" "$(run_talvern 0 "$WORK/in/columns.tv" "$WORK/c0.pdf")" | tee /dev/stderr | tail -1)
for f in l0 l1 c0; do
  printf "  %s.pdf: %s pages, qpdf --check %s\n" "$f" "$(pdfinfo "$WORK/$f.pdf" 2>/dev/null | awk '/^Pages:/{print $2}')" \
    "$(qpdf --check "$WORK/$f.pdf" >/dev/null 2>&1 && echo ok || echo FAILED)"
done
echo "targets: listing >= 20000 p/s, compressed >= 3000 p/s, column report >= 10000 p/s, peak < 64 MB + input"

P="$WORK/peer/listing.txt"
peer() {  # name command
  local name=$1 cmd=$2
  local pps; pps=$(report "$name" "$PEER_PAGES" "$($M "$cmd")" | tee /dev/stderr | tail -1)
  awk -v a="$L_UNC" -v b="$pps" -v n="$name" 'BEGIN{ if (b > 0) printf "  talvernpdf listing / %s: %.1fx\n", n, a/b }'
}
echo "peers on a $PEER_PAGES-page listing:"
TEXTTOPDF=/usr/lib/cups/filter/texttopdf
if [ -x "$TEXTTOPDF" ]; then peer "texttopdf" "$TEXTTOPDF 1 bench bench 1 '' $P > $WORK/p1.pdf"; fi
if command -v enscript >/dev/null && command -v ps2pdf >/dev/null; then
  peer "enscript | ps2pdf" "enscript -q -B -r -f Courier7 -o - $P | ps2pdf - $WORK/p2.pdf"; fi
if command -v paps >/dev/null; then peer "paps" "paps --format=pdf --landscape $P > $WORK/p3.pdf"; fi
if command -v groff >/dev/null; then
  peer "groff" "(printf '.nf\n.ps 7\n.vs 8\n'; sed 's/^\\\\./\\\\\\&./; s/\\\\/\\\\e/g; s/\\f/\\n.bp\\n/g' $P) | groff -Tpdf > $WORK/p4.pdf"; fi
