#!/bin/bash
# Starts a private CUPS scheduler for tests on 127.0.0.1, everything rooted in DIR:
# configuration, spool, logs and the job output. Nothing under /etc/cups or /run/cups is
# touched and no service manager is involved.
#
# usage: start-cups.sh DIR [PRINTER [PORT]]
#   Prints the port. The scheduler's pid is in DIR/cupsd.pid (stop it with kill).
#   When PRINTER is given, a queue of that name is added whose backend writes each job
#   to DIR/out/job-<id>.pdf and its options to DIR/out/jobs.tsv.
# needs: cups cups-client cups-bsd cups-filters, and root (backends run as user lp).
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOTDIR=$(realpath -m "$1")
PRINTER=${2:-}
PORT=${3:-$(/usr/bin/python3 -c 'import socket;s=socket.socket();s.bind(("127.0.0.1",0));print(s.getsockname()[1])')}

mkdir -p "$ROOTDIR"/{conf/ppd,conf/ssl,spool/tmp,cache,state,log,out,serverbin/backend}
chmod 0755 "$ROOTDIR" "$ROOTDIR/conf"
chown root:lp "$ROOTDIR/spool" "$ROOTDIR/spool/tmp" "$ROOTDIR/cache"
chmod 0710 "$ROOTDIR/spool"
chmod 1770 "$ROOTDIR/spool/tmp"
chmod 0770 "$ROOTDIR/cache"
# The backend runs as lp and must be able to write the jobs.
chmod 0777 "$ROOTDIR/out"

# The scheduler looks for filters and backends in one ServerBin: link the system's and
# add ours. CUPS refuses backends that are not root-owned or are group/world-writable.
for sub in filter cgi-bin daemon driver monitor notifier; do
  ln -sfn "/usr/lib/cups/$sub" "$ROOTDIR/serverbin/$sub"
done
for backend in /usr/lib/cups/backend/*; do
  ln -sfn "$backend" "$ROOTDIR/serverbin/backend/"
done
install -m 0755 "$HERE/pdfdir-backend.sh" "$ROOTDIR/serverbin/backend/pdfdir"

cat > "$ROOTDIR/conf/cups-files.conf" <<CONF
ServerRoot $ROOTDIR/conf
ServerBin $ROOTDIR/serverbin
RequestRoot $ROOTDIR/spool
TempDir $ROOTDIR/spool/tmp
CacheDir $ROOTDIR/cache
StateDir $ROOTDIR/state
AccessLog $ROOTDIR/log/access_log
ErrorLog $ROOTDIR/log/error_log
PageLog $ROOTDIR/log/page_log
Printcap $ROOTDIR/printcap
User lp
Group lp
SystemGroup root
FileDevice Yes
CONF
cat > "$ROOTDIR/conf/cupsd.conf" <<CONF
LogLevel info
Listen 127.0.0.1:$PORT
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow from 127.0.0.1
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

/usr/sbin/cupsd -f -c "$ROOTDIR/conf/cupsd.conf" -s "$ROOTDIR/conf/cups-files.conf" \
  >>"$ROOTDIR/log/cupsd.out" 2>&1 &
echo $! > "$ROOTDIR/cupsd.pid"

export CUPS_SERVER=127.0.0.1:$PORT
up=0
for _ in $(seq 1 150); do
  if lpstat -r 2>/dev/null | grep -q 'is running'; then up=1; break; fi
  sleep 0.1
done
if [ "$up" != 1 ]; then
  echo "start-cups.sh: cupsd did not come up on port $PORT" >&2
  cat "$ROOTDIR/log/error_log" "$ROOTDIR/log/cupsd.out" >&2 2>/dev/null || true
  kill "$(cat "$ROOTDIR/cupsd.pid")" 2>/dev/null || true
  exit 1
fi

if [ -n "$PRINTER" ]; then
  # A driver file is needed: raw queues accept jobs but never run the backend.
  lpadmin -p "$PRINTER" -E -v "pdfdir:$ROOTDIR/out" \
    -P /usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd 2>/dev/null
  lpadmin -d "$PRINTER"
fi
echo "$PORT"
