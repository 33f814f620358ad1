#!/bin/bash
# Installs the CUPS filter talverntopdf and the MIME rules of cupsfilter/ into a private
# scheduler started by tests/infra/start-cups.sh ROOT, where the Debian package installs
# them into the system's (filter in ServerBin/filter, rules beside the configuration), and
# reloads the scheduler.
#
# usage: add-filter.sh ROOT FILTER TALVERN_HOME   a print server: rules, filter and its home
#        add-filter.sh ROOT -                     a client: the document types only, so that
#                                                 it sends reports as what they are
# needs: root (the filter must be root's and not writable by others, or cupsd refuses it).
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
SOURCE=$(cd "$HERE/../.." && pwd)
ROOTDIR=$(realpath "$1")
FILTER=$2
HOMEDIR=${3:-}

install -m 0644 "$SOURCE/cupsfilter/talvern.types" "$ROOTDIR/conf/"
if [ "$FILTER" != - ]; then
  # start-cups.sh links ServerBin/filter to the system's: make it a directory of links.
  filters="$ROOTDIR/serverbin/filter"
  if [ -L "$filters" ]; then
    rm "$filters"
    mkdir -m 0755 "$filters"
    for f in /usr/lib/cups/filter/*; do ln -s "$f" "$filters/"; done
  fi
  rm -f "$filters/talverntopdf"
  install -o root -g root -m 0755 "$FILTER" "$filters/talverntopdf"
  install -m 0644 "$SOURCE/cupsfilter/talvern.convs" "$ROOTDIR/conf/"
  grep -q '^SetEnv TALVERN_HOME ' "$ROOTDIR/conf/cups-files.conf" ||
    echo "SetEnv TALVERN_HOME $HOMEDIR" >> "$ROOTDIR/conf/cups-files.conf"
fi

# Reload: cupsd re-reads everything on SIGHUP; wait for the next "Full reload complete.",
# then for the scheduler to answer again.
log="$ROOTDIR/log/error_log"
before=$(grep -c 'Full reload complete' "$log" || true)
kill -HUP "$(cat "$ROOTDIR/cupsd.pid")"
for _ in $(seq 1 200); do
  [ "$(grep -c 'Full reload complete' "$log" || true)" -gt "$before" ] && break
  sleep 0.05
done
port=$(sed -n 's/^Listen 127.0.0.1:\([0-9]*\)$/\1/p' "$ROOTDIR/conf/cupsd.conf")
for _ in $(seq 1 200); do
  CUPS_SERVER=127.0.0.1:$port lpstat -r 2>/dev/null | grep -q 'is running' && exit 0
  sleep 0.05
done
echo "add-filter.sh: cupsd did not come back after the reload" >&2
tail -20 "$log" >&2
exit 1
