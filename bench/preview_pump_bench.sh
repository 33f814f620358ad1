#!/bin/bash
# What the progress form and event pumping cost while the viewer records: the generated
# column report recorded by talvern on a virtual X display (xvfb-run), once without the
# progress display (no window, Qt never started) and once with it (progress form shown,
# events processed at most every 30 ms). Prints wall and CPU time of both (median of
# three runs) and the ratio; the aim is within 5 %.
#
# usage: bench/preview_pump_bench.sh [PAGES]     (default 10000)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${TALVERN_BUILD_DIR:-$ROOT/build}"
PAGES="${1:-10000}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
M="/usr/bin/python3 $ROOT/bench/measure.py"

/usr/bin/python3 "$ROOT/bench/gen_reports.py" "$WORK/in" "$PAGES"
mkdir -p "$WORK/home"
: > "$WORK/home/talvern.dat"
cat > "$WORK/record.sh" <<SCRIPT
#!/bin/sh
# An export of an unknown kind records the report and writes nothing.
exec env TALVERN_HOME="$WORK/home" CUPS_SERVER=127.0.0.1:1 "$BUILD/viewer/talvern" \
  "$WORK/in/columns.tv" /EXPORT-NONE - "\$@"
SCRIPT
chmod +x "$WORK/record.sh"

median3() {  # command -> "seconds cpu" of the run with the median time
  local runs=()
  for _ in 1 2 3; do
    sync
    read -r secs _ rc cpu <<<"$($M "$1")"
    [ "$rc" = 0 ] || { echo "run failed (exit $rc): $1" >&2; exit 1; }
    runs+=("$secs $cpu")
  done
  printf '%s\n' "${runs[@]}" | sort -n | sed -n 2p
}

XVFB="xvfb-run -a -s '-screen 0 1024x768x24'"
read -r A_S A_C <<<"$(median3 "$XVFB $WORK/record.sh /NOPROGRESS")"
read -r B_S B_C <<<"$(median3 "$XVFB $WORK/record.sh")"
printf "recording %s pages, no progress:            %7.3f s (cpu %7.3f s)\n" "$PAGES" "$A_S" "$A_C"
printf "recording %s pages, progress form, pumping: %7.3f s (cpu %7.3f s)\n" "$PAGES" "$B_S" "$B_C"
awk -v a="$A_S" -v b="$B_S" -v ac="$A_C" -v bc="$B_C" 'BEGIN{
  printf "with / without progress: time %.3fx, cpu %.3fx (aim: within 1.05x)\n", b/a, bc/ac }'
