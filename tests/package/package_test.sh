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

for entry in "$ROOT"/usr/share/applications/*.desktop; do
  desktop-file-validate "$entry" || fail "desktop-file-validate $(basename "$entry")"
  # The menu shows the suite's icon: the entry names it and the package installs it.
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -n "$icon" ] || fail "$(basename "$entry") names no icon"
  [ -f "$ROOT/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "the icon $icon of $(basename "$entry") is not installed"
done
/usr/bin/python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' \
  "$ROOT/usr/share/mime/packages/talvern.xml" || fail "the MIME type file is not well-formed XML"
for unit in "$ROOT"/usr/share/doc/talvern/examples/systemd/*/*.service; do
  # The units name /usr/bin; verified against the unpacked programs.
  mkdir -p "$WORK/units/$(basename "$(dirname "$unit")")"
  checked="$WORK/units/$(basename "$(dirname "$unit")")/$(basename "$unit")"
  sed "s#/usr/bin/#$ROOT/usr/bin/#g" "$unit" >"$checked"
  systemd-analyze verify "$checked" >"$WORK/verify.log" 2>&1 || fail "systemd-analyze verify $unit: $(cat "$WORK/verify.log")"
done

lintian --fail-on error "$DEB" >"$WORK/lintian.log" 2>&1 ||
  { grep -v "root privileges" "$WORK/lintian.log"; fail "lintian reports errors"; }

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "package checks passed"
