#!/bin/sh
# CGI program: GET <this script>/NAME answers the PDF of the report NAME of the directory
# $TALVERN_REPORTS, converted by talverncgi. Only plain file names of that directory are
# served. talverncgi writes the PDF into a file and nothing to standard output, so this
# script delivers it; a conversion that fails answers "500" and never a broken PDF.
#
# Environment (set by the web server, see talvern-cgi.conf): TALVERN_REPORTS, TALVERN_HOME
# (the settings talverncgi reads), TMPDIR (writable by the server's user) and TALVERNCGI
# (the program, default "talverncgi" on PATH).
answer() {
  printf 'Status: %s\r\nContent-Type: text/plain\r\n\r\n%s\n' "$1" "$2"
  exit 0
}
case "${REQUEST_METHOD:-GET}" in GET|HEAD) ;; *) answer "405 Method Not Allowed" "use GET" ;; esac
name=${PATH_INFO#/}
case "$name" in ''|*/*|.*) answer "404 Not Found" "no such report" ;; esac
[ -n "${TALVERN_REPORTS:-}" ] && [ -f "$TALVERN_REPORTS/$name" ] || answer "404 Not Found" "no such report"

work=$(mktemp -d "${TMPDIR:-/tmp}/talverncgi.XXXXXX") ||
  answer "500 Internal Server Error" "no temporary directory"
if ! "${TALVERNCGI:-talverncgi}" "$TALVERN_REPORTS/$name" /PDF "$work/report.pdf" 2>"$work/errors"; then
  # The messages name files of the server: they go to the server's log only (lighttpd:
  # server.breakagelog), never to the client.
  sed "s|^|talverncgi: $name: |" "$work/errors" >&2
  rm -rf "$work"
  answer "500 Internal Server Error" "the report could not be converted"
fi
size=$(stat -c %s "$work/report.pdf")
# The files go before the last byte is sent: the server may end a CGI that has sent its
# Content-Length at once, and a cleanup after that would never run.
exec 3<"$work/report.pdf"
rm -rf "$work"
printf 'Content-Type: application/pdf\r\nContent-Length: %s\r\n\r\n' "$size"
[ "$REQUEST_METHOD" = HEAD ] || cat <&3
