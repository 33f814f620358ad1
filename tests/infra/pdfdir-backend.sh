#!/bin/sh
# CUPS backend for tests: the device URI "pdfdir:/abs/dir" stores every job as
# /abs/dir/job-<id>.pdf and appends a line "id<TAB>user<TAB>title<TAB>copies<TAB>options"
# to /abs/dir/jobs.tsv, so that a test can read back both the pages and the job options.
# CUPS calls a backend with: job-id user title copies options [file]; without arguments it
# asks for the device line.
if [ $# -eq 0 ]; then
  echo 'file pdfdir "Unknown" "Test backend writing each job to a PDF file"'
  exit 0
fi
umask 022
dir="${DEVICE_URI#pdfdir:}"
target="$dir/job-$1.pdf"
# The job appears under its final name only when complete, so a waiting test never reads half a file.
if [ $# -ge 6 ]; then
  cat "$6" > "$target.part" || exit 1
else
  cat > "$target.part" || exit 1
fi
chmod 0644 "$target.part"
mv "$target.part" "$target"
printf '%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" "$5" >> "$dir/jobs.tsv"
exit 0
