#!/bin/bash
# Prints a digest of every output a fixed set of reports gives through talvernpdf and the
# viewer's PDF export, in each compression and font mode, so that speed work can show it
# changed no byte: run it before and after a change and compare the two lists.
# The creation date, the one field that changes from run to run, is left out.
#
# usage: bench/output_digest.sh [OUTFILE]      (prints to standard output without one)
# With TALVERN_DIGEST_READERS=1 every output is also read by qpdf (--check), poppler
# (pdftotext) and mupdf (mutool draw), and what any of them says on reading it is printed
# to standard error: a change of the compressor must leave them all silent.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${TALVERN_BUILD_DIR:-$ROOT/build}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
IN="$WORK/in"
mkdir -p "$IN" "$WORK/home"

/usr/bin/python3 "$ROOT/bench/gen_reports.py" "$IN" 40 >/dev/null
# The sample invoices without the time they were printed at.
sed '/\$TIME/d' "$ROOT/examples/invoices.txt" > "$IN/invoices.txt"
cp "$ROOT/examples/logo.png" "$IN/"
cp "$ROOT"/tests/fixtures/reports/*.txt "$IN/"

# Reports that reach what the generated ones do not: totals of pages, a page-number format
# changed late, boxes, lines, memos, a picture, a barcode, a watermark, bands and a chart.
cat > "$IN/furniture.tv" <<'EOF'
<PAGE SIZE=LETTER>
<MARGIN TOP=0.6 BOTTOM=0.6 LEFT=0.7 RIGHT=0.7>
<HEADER BORDER=1 BGCOLOR="#DDE6F2" COLOR="Navy">
<FONT NAME="Times New Roman" SIZE=16><B>Quarterly statement</B>
</HEADER>
<FOOTER BORDER=1>
<FONT NAME="Courier New" SIZE=8>Printed by the batch
</FOOTER>
<SET PAGE TITLE="Page" TOP="10.2" LEFT="3.5">
<WATERMARK TEXT="COPY" DIRECTION=FORWARD TRANSPARENCY=5 PAGES="2-3">
<FONT NAME="Arial" SIZE=10>
<BODY>
<IMG SRC="logo.png" WIDTH="50%" HEIGHT="50%">
<DRAW BOX TOP="+0" LEFT=0 WIDTH=2 HEIGHT=1 BGCOLOR=Silver>
<DRAW LINE TOP="*0.1" LEFT=0 WIDTH="-0">
<BARCODE TYPE=CODE39 VALUE="abc123" TOP="+0" LEFT=3 WIDTH=2 HEIGHT="0.5">
<SET Y="+0.6">
<MEMO TOP="+0" LEFT=0.3 WIDTH=4>
The quick brown fox jumps over the lazy dog while seventeen invoices wait for approval in accounting, and the memo wraps its words at the width it is given.
</MEMO>
<DEFCOL 1 LEFT=0 WIDTH=2 TITLE="Name" 2 LEFT="+0.1" WIDTH=1 TITLE="Qty" ALIGN=RIGHT TOTAL=Q 3 LEFT="+0.1" WIDTH=1.5 TITLE="Where" ALIGN=CENTER>
EOF
for i in $(seq 1 140); do
  printf '<COL 1>Item %d<COL 2>%d<COL 3><I>store %d</I>\n' "$i" "$((i * 7 % 50))" "$((i % 4))" >> "$IN/furniture.tv"
done
cat >> "$IN/furniture.tv" <<'EOF'
<NOCOL>
<PRINT "%Q%" TOP="+0" LEFT=2.1 PIC="ZZ,ZZ9" ALIGN=RIGHT WIDTH=1>
<SET PAGE TITLE="Sheet" TOP="10.2" LEFT="3.5">
<NEWPAGE>
<CHART TYPE="BAR" TOP="+0" LEFT=1 WIDTH=4 HEIGHT=3 TITLE="Sales">
<CHART SERIE="2024">
<CHART VALUE="120" LEGEND="Jan">
<CHART VALUE="95" LEGEND="Feb">
</CHART>
<U>End</U> of the statement
EOF

digest() {  # label file
  printf '%s %s\n' "$(grep -av '^/CreationDate' "$2" | sha256sum | cut -c1-16)" "$1"
  if [ "${TALVERN_DIGEST_READERS:-0}" = 1 ]; then read_back "$1" "$2"; fi
}

# Prints what the three readers say of a file beyond a clean reading.
read_back() {  # label file
  local said
  said=$( { qpdf --check "$2" 2>&1 | grep -v -e '^checking ' -e '^PDF Version' -e '^File is not encrypted' \
              -e '^File is not linearized' -e '^No syntax or stream encoding errors found' \
              -e '^errors that qpdf cannot detect' || true
            pdftotext "$2" /dev/null 2>&1 || echo "pdftotext failed"
            # Debian's mupdf says once per run that it was built without colour management.
            mutool draw -q -o /dev/null -F txt "$2" 2>&1 | grep -v '^warning: ICC support is not available' || true; } )
  if [ -n "$said" ]; then printf 'readers on %s:\n%s\n' "$1" "$said" >&2; fi
}

{
  for report in "$IN"/*.tv "$IN"/*.txt; do
    name=$(basename "$report")
    for compress in 0 1; do
      for fonts in 0 2; do
        printf "[General]\r\nPDFcompress=%s\r\nPDFfonts=%s\r\n" "$compress" "$fonts" > "$WORK/home/talvern.dat"
        (cd "$IN" && TALVERN_HOME="$WORK/home" "$BUILD/pdf/talvernpdf" "$report" /PDF "$WORK/c.pdf" >/dev/null 2>&1) \
          && digest "talvernpdf $name compress=$compress fonts=$fonts" "$WORK/c.pdf" \
          || echo "failed talvernpdf $name compress=$compress fonts=$fonts"
        (cd "$IN" && TALVERN_HOME="$WORK/home" "$BUILD/viewer/talvern" "$report" /EXPORT-PDF "$WORK/v.pdf" /NOPROGRESS >/dev/null 2>&1) \
          && digest "talvern /EXPORT-PDF $name compress=$compress fonts=$fonts" "$WORK/v.pdf" \
          || echo "failed talvern /EXPORT-PDF $name compress=$compress fonts=$fonts"
        # The same export with a page store small enough to move pages to its file.
        (cd "$IN" && TALVERN_PAGE_MEMORY_MB=1 TALVERN_HOME="$WORK/home" "$BUILD/viewer/talvern" "$report" /EXPORT-PDF "$WORK/s.pdf" /NOPROGRESS >/dev/null 2>&1) \
          && digest "talvern /EXPORT-PDF $name compress=$compress fonts=$fonts spilled" "$WORK/s.pdf" \
          || echo "failed spilled talvern /EXPORT-PDF $name compress=$compress fonts=$fonts"
      done
    done
  done
} > "${1:-/dev/stdout}"
