#!/bin/bash
# The Debian package, checked as a user would meet it: built by scripts/package.sh,
# unpacked with dpkg -x into a fresh root, its talvernpdf converting the shipped sample,
# its manual pages rendered by man, its desktop entries and units validated, lintian
# free of errors.
#   package_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
SOURCE=$1
BUILD=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

TALVERN_SKIP_BUILD=1 TALVERN_BUILD_DIR="$BUILD" "$SOURCE/scripts/package.sh" >"$WORK/package.log" 2>&1 ||
  { cat "$WORK/package.log"; echo "FAILED: scripts/package.sh"; exit 1; }
DEB=$(ls "$BUILD"/talvern_*_amd64.deb | head -1)
echo "package: $DEB"

dpkg-deb -x "$DEB" "$WORK/root" || { echo "FAILED: dpkg-deb -x"; exit 1; }
ROOT="$WORK/root"
for program in talvern talvernpdf talverncgi dirspooler netspooler suiteconfig; do
  [ -x "$ROOT/usr/bin/$program" ] || fail "usr/bin/$program is not installed"
  man_page="$ROOT/usr/share/man/man1/$program.1.gz"
  if [ -f "$man_page" ]; then
    rendered=$(MANWIDTH=250 man -l "$man_page" 2>"$WORK/man.err") || fail "man -l $program.1.gz: $(cat "$WORK/man.err")"
    grep -q "^NAME" <<<"$rendered" || fail "$program.1.gz has no NAME section"
    # The page is made from --help: the words of the help are on it.
    missing=0
    for word in $("$ROOT/usr/bin/$program" --help 2>&1 | grep -oE '[A-Za-z]{6,}' | sort -u); do
      grep -qF "$word" <<<"$rendered" || missing=$((missing + 1))
    done
    [ "$missing" -le 1 ] || fail "$program.1.gz lacks $missing words of its --help"
  else
    fail "no manual page for $program"
  fi
  [ -f "$ROOT/usr/share/bash-completion/completions/$program" ] || fail "no completion for $program"
done

# The installed converter on the shipped sample, as a user without settings runs it: its
# settings directory is made in the user's config directory from the shipped files.
export HOME="$WORK/home"
mkdir -p "$HOME"
unset TALVERN_HOME XDG_CONFIG_HOME DISPLAY WAYLAND_DISPLAY
cd "$WORK"
if "$ROOT/usr/bin/talvernpdf" "$ROOT/usr/share/doc/talvern/examples/invoices.txt" /PDF "$WORK/invoices.pdf" 2>"$WORK/run.err"; then
  pages=$(pdfinfo "$WORK/invoices.pdf" | awk '/^Pages:/{print $2}')
  [ "${pages:-0}" -ge 1 ] || fail "the sample PDF has no pages"
  text=$(pdftotext "$WORK/invoices.pdf" -)
  grep -q "INV-10001" <<<"$text" || fail "the sample PDF lacks its text"
else
  fail "installed talvernpdf on the sample: $(cat "$WORK/run.err")"
fi
[ -f "$HOME/.config/talvern/spooldrv/laser.esc" ] || fail "the shipped escape definitions were not copied to ~/.config/talvern"
[ "$(stat -c %a "$HOME/.config/talvern")" = 700 ] || fail "~/.config/talvern is not private"

# The CUPS filter and its MIME rules where the scheduler looks for them; the filter reads
# the shipped escape definitions beside it when the print server has none of its own.
[ -x "$ROOT/usr/lib/cups/filter/talverntopdf" ] || fail "usr/lib/cups/filter/talverntopdf is not installed"
for rules in talvern.types talvern.convs; do
  [ -f "$ROOT/usr/share/cups/mime/$rules" ] || fail "usr/share/cups/mime/$rules is not installed"
done
if CONTENT_TYPE=application/x-talvern-escape TMPDIR="$WORK" \
   "$ROOT/usr/lib/cups/filter/talverntopdf" 1 user print.txt 1 talvern-escfile=laser \
   "$ROOT/usr/share/doc/talvern/examples/print.txt" >"$WORK/filter.pdf" 2>"$WORK/filter.err"; then
  pdftotext "$WORK/filter.pdf" - | grep -q "INVOICE REGISTER" || fail "the filter's PDF lacks the print file's text"
else
  fail "installed talverntopdf on the sample print file: $(cat "$WORK/filter.err")"
fi

for entry in "$ROOT"/usr/share/applications/*.desktop; do
  desktop-file-validate "$entry" || fail "desktop-file-validate $(basename "$entry")"
done
/usr/bin/python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' \
  "$ROOT/usr/share/mime/packages/talvern.xml" || fail "the MIME type file is not well-formed XML"
# The units as installed, against the unpacked programs: verify must say nothing (it
# exits 0 on warnings), and every system unit must rate at most 3.0 in the offline
# security check (the threshold is in tenths).
[ ! -e "$ROOT/usr/share/doc/talvern/examples/dirspooler.service" ] ||
  fail "the old sample unit examples/dirspooler.service is still shipped"
for unit in "$ROOT"/usr/lib/systemd/system/*.service "$ROOT"/usr/lib/systemd/user/*.service; do
  kind=$(basename "$(dirname "$unit")")
  mkdir -p "$WORK/units/$kind"
  checked="$WORK/units/$kind/$(basename "$unit")"
  sed "s#/usr/bin/#$ROOT/usr/bin/#g" "$unit" >"$checked"
  verify=$(systemd-analyze verify --man=no "$checked" 2>&1) && [ -z "$verify" ] ||
    fail "systemd-analyze verify $kind/$(basename "$unit"): $verify"
  if [ "$kind" = system ]; then
    systemd-analyze security --offline=yes --threshold=30 --no-pager "$checked" >"$WORK/security.log" 2>&1 ||
      fail "$(basename "$unit") is rated above 3.0: $(tail -1 "$WORK/security.log")"
    echo "$(basename "$unit"): $(grep -o 'exposure level for [^:]*: [0-9.]*' "$WORK/security.log")"
    for key in KillMode=mixed TimeoutStopSec= StateDirectory=talvern UMask=0077 \
               ProtectSystem=strict "Documentation=man:"; do
      grep -q "^$key" "$unit" || fail "$(basename "$unit") lacks $key"
    done
  fi
done
for program in dirspooler netspooler; do
  [ -f "$ROOT/usr/lib/systemd/system/$program.service" ] || fail "no system unit for $program"
done
grep -q '^After=network-online.target' "$ROOT/usr/lib/systemd/system/netspooler.service" ||
  fail "netspooler.service does not wait for the network"

# The user the system units run as: made by the postinst from the sysusers.d file, in a
# root of its own (dpkg --root runs the script without a chroot).
sysusers="$ROOT/usr/lib/sysusers.d/talvern.conf"
[ -f "$sysusers" ] || fail "no sysusers.d file"
mkdir -p "$WORK/sysroot/etc"
systemd-sysusers --root="$WORK/sysroot" "$sysusers" >"$WORK/sysusers.log" 2>&1 ||
  fail "systemd-sysusers: $(cat "$WORK/sysusers.log")"
grep -q '^talvern:x:[0-9]*:[0-9]*:TALVERN print spooler:/var/lib/talvern:/usr/sbin/nologin$' \
  "$WORK/sysroot/etc/passwd" || fail "systemd-sysusers did not make the user talvern"
dpkg-deb -I "$DEB" postinst >"$WORK/postinst" 2>&1 || fail "the package has no postinst"
grep -q 'systemd-sysusers .*talvern.conf' "$WORK/postinst" || fail "the postinst does not run systemd-sysusers"
mkdir -p "$WORK/droot/var/lib/dpkg/info" "$WORK/droot/var/lib/dpkg/updates" "$WORK/droot/etc"
touch "$WORK/droot/var/lib/dpkg/status"
dpkg --root="$WORK/droot" --force-script-chrootless --force-depends -i "$DEB" >"$WORK/dpkg.log" 2>&1 ||
  fail "dpkg --root -i: $(tail -5 "$WORK/dpkg.log")"
grep -q '^talvern:' "$WORK/droot/etc/passwd" || fail "installing the package made no user talvern"

# The installed dirspooler as the system unit runs it: a state directory that holds only
# its settings. The shipped escape definitions are copied in, and the viewer is the
# installed one beside the spooler (nothing prints here: there is no printer).
state="$WORK/state"
mkdir -p "$state" "$WORK/queue"
printf '[General]\nSpoolTime=1\n[QUEUE_Laser]\nDirSpool=%s\nPrinter=none\nEscFile=laser\n' "$WORK/queue" \
  >"$state/dirspooler.dat"
printf 'report\n' >"$WORK/queue/r.txt"
touch -d '1 minute ago' "$WORK/queue/r.txt"
TALVERN_HOME="$state" CUPS_SERVER="$WORK/no-cups.sock" QT_QPA_PLATFORM=offscreen \
  timeout 120 "$ROOT/usr/bin/dirspooler" --no-window --once >"$WORK/spool.log" 2>&1 ||
  fail "installed dirspooler --once: $(cat "$WORK/spool.log")"
[ -f "$state/spooldrv/laser.esc" ] || fail "the shipped escape definitions were not copied into TALVERN_HOME"
grep -q "Viewer: $ROOT/usr/bin/talvern\$" "$WORK/spool.log" ||
  fail "the installed viewer was not used: $(cat "$WORK/spool.log")"
grep -q "Printing file $WORK/queue/r.txt" "$WORK/spool.log" || fail "the report was not handed over"
! grep -q 'Escape definition "laser"' "$WORK/spool.log" || fail "EscFile=laser was not found"

lintian --fail-on error "$DEB" >"$WORK/lintian.log" 2>&1 ||
  { grep -v "root privileges" "$WORK/lintian.log"; fail "lintian reports errors"; }

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "package checks passed"
