#!/bin/sh
# The talvern program on a real X display shows its preview and waits there: started
# under xvfb-run on the sample report, it must still be running (waiting on the preview)
# after a few seconds, with nothing on standard error but Qt's own notes.
# usage: preview-under-xvfb.sh TALVERN SAMPLE_REPORT
set -u
TALVERN=$1
SAMPLE=$2
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
cp "$SAMPLE" "$DIR/report.txt"
# The pictures the sample names sit beside it.
cp "$(dirname "$SAMPLE")"/*.png "$DIR"/ 2>/dev/null
cd "$DIR" || exit 1
TALVERN_HOME="$DIR" CUPS_SERVER=127.0.0.1:1 xvfb-run -a -s '-screen 0 1280x900x24' \
  timeout 5 "$TALVERN" report.txt /NODEL 2>"$DIR/err.txt"
status=$?
grep -v -e 'XDG_RUNTIME_DIR' -e 'propagateSizeHints' "$DIR/err.txt" >&2
if [ "$status" -ne 124 ]; then
  echo "talvern ended with status $status instead of waiting on its preview" >&2
  exit 1
fi
if grep -q 'talvern:' "$DIR/err.txt"; then exit 1; fi
[ -f "$DIR/report.txt" ] || { echo "the report file is gone" >&2; exit 1; }
exit 0
