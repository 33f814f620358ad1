#!/bin/bash
# Queue throughput of dirspooler with the fake viewer of the tests (a shell script that
# records its arguments and exits 0), and the cost of one poll over a queue of 10,000
# files that are not ready yet (written just now, so each is listed, examined and left).
#
# usage: bench/spool_bench.sh [BUILD_DIR]   (default: build)
# Prints files per second for 1,000 small files with one and with two spoolers sharing
# the directory, and the poll time for 10,000 waiting files.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(realpath "${1:-$ROOT/build}")
SPOOLER="$BUILD/spooler/dirspooler"
[ -x "$SPOOLER" ] || { echo "build dirspooler first: $SPOOLER" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
HOME_DIR="$WORK/home"
QUEUE="$WORK/queue"
mkdir -p "$HOME_DIR" "$QUEUE"
install -m 0755 "$ROOT/tests/spooler/fake-viewer.sh" "$HOME_DIR/talvern"
printf '[General]\nSpoolTime=1\nAutoDelete=1\n[QUEUE_Bench]\nName=Bench\nDirSpool=%s\nPrinter=PDFOUT\nEscFile=none\n' \
  "$QUEUE" > "$HOME_DIR/dirspooler.dat"
export TALVERN_HOME="$HOME_DIR"

now() { date +%s.%N; }
fill() {  # fill COUNT old|new
  /usr/bin/python3 - "$QUEUE" "$1" "${2:-}" <<'PY'
import os, sys, time
queue, count, when = sys.argv[1], int(sys.argv[2]), sys.argv[3]
# "old": complete a minute ago; "new": written just now as far as the spooler can tell
stamp = time.time() + (-60 if when == "old" else 3600)
for i in range(count):
    path = os.path.join(queue, "report%05d.txt" % i)
    with open(path, "w") as f:
        f.write("Report %d\nline two\n" % i)
    os.utime(path, (stamp, stamp))
PY
}
throughput() {  # throughput SPOOLERS LABEL
  rm -f "$HOME_DIR/calls.log"
  fill 1000 old
  local start end pids=()
  start=$(now)
  for _ in $(seq 1 "$1"); do "$SPOOLER" --no-window --once 2>/dev/null & pids+=($!); done
  wait "${pids[@]}"
  end=$(now)
  local printed=1000
  [ ! -f "$HOME_DIR/calls.log" ] || printed=$(wc -l < "$HOME_DIR/calls.log")
  left=$(find "$QUEUE" -maxdepth 1 -type f | wc -l)
  /usr/bin/python3 -c "import sys; n,s,e=int(sys.argv[1]),float(sys.argv[2]),float(sys.argv[3]); print(f'{sys.argv[4]} spooler(s), {sys.argv[6]}: {n} files in {e-s:.2f} s = {n/(e-s):.0f} files/s (left in queue: {sys.argv[5]})')" \
    "$printed" "$start" "$end" "$1" "$left" "$2"
}

echo "dirspooler queue benchmark ($(nproc) processors)"
throughput 1 "fake viewer"
throughput 2 "fake viewer"
# The spooler's own share: a viewer that does nothing (/bin/true).
ln -sf /bin/true "$HOME_DIR/talvern"
throughput 1 "/bin/true as viewer"
throughput 2 "/bin/true as viewer"
install -m 0755 "$ROOT/tests/spooler/fake-viewer.sh" "$HOME_DIR/talvern"

rm -rf "$QUEUE"/*
fill 10000 new
"$SPOOLER" --no-window --once 2>/dev/null   # warm the directory cache
start=$(now)
for _ in 1 2 3; do "$SPOOLER" --no-window --once 2>/dev/null; done
end=$(now)
/usr/bin/python3 -c "import sys; s,e=float(sys.argv[1]),float(sys.argv[2]); print(f'poll of a queue holding 10000 waiting files: {(e-s)/3*1000:.0f} ms (whole program run, mean of 3)')" "$start" "$end"
[ ! -s "$HOME_DIR/calls.log" ] || { echo "unexpected: a waiting file was handed over" >&2; exit 1; }
