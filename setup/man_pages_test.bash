#!/usr/bin/env bash
# Every man page of doc/ formats without a warning: groff with all its
# warnings on, and man-db's man -l as a user reads an uninstalled page.
set -uo pipefail
doc=$1
if ! command -v groff >/dev/null || ! command -v man >/dev/null; then
  echo "skipped: groff and man-db are needed (Debian packages groff-base, man-db)"
  exit 0
fi
failed=0
for page in "$doc"/*.1; do
  warnings=$(groff -man -ww -z "$page" 2>&1)
  shown=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings$shown" ]; then
    echo "FAILED: $page"
    printf '%s\n' "$warnings" "$shown"
    failed=$((failed + 1))
  fi
done
if [ "$failed" -ne 0 ]; then exit 1; fi
echo "every man page formats without a warning"
