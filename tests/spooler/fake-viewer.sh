#!/bin/sh
# Stands in for the viewer in the spooler tests. Appends one line to calls.log beside it
# with its arguments separated by the unit separator (one write, so concurrent spoolers
# keep their lines whole), then behaves as the files beside it say:
#   sleep        seconds to wait before ending
#   exit-code    the exit status (default 0)
#   list-search  when present, also records the files of the /SEARCH directory
#   keep-content when present, appends the report's text to content.log
#   list-fds     when present, appends the descriptors it inherited to fds.log
here=$(dirname "$0")
sep=$(printf '\037')
line=""
search=""
previous=""
for a in "$@"; do
  line="$line$a$sep"
  [ "$previous" = "/SEARCH" ] && search=$a
  previous=$a
done
if [ -f "$here/list-search" ]; then
  line="${line}search:$(ls -1 "$search" | tr '\n' ',')$sep"
fi
printf '%s\n' "$line" >> "$here/calls.log"
[ -f "$here/keep-content" ] && cat "$1" >> "$here/content.log"
[ -f "$here/list-fds" ] && ls -l /proc/$$/fd >> "$here/fds.log"
echo $$ > "$here/viewer.pid"
[ -f "$here/sleep" ] && sleep "$(cat "$here/sleep")"
echo "fake viewer: finished $1" >&2
[ -f "$here/exit-code" ] && exit "$(cat "$here/exit-code")"
exit 0
