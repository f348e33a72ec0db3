#!/usr/bin/env bash
# A man page renders as man shows it in a UTF-8 locale without a single warning, and holds the
# sections a user looks for.
#   man_page_test.sh <page.1> <section heading>...
set -eu
page=$1
shift
export LANG=C.UTF-8 MANWIDTH=80
warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "$page: $warnings"
  exit 1
fi
text=$(man -l "$page" 2>/dev/null)
for heading in "$@"; do
  grep -qx "$heading" <<<"$text" || { echo "$page: no section $heading"; exit 1; }
done
