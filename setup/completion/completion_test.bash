#!/usr/bin/env bash
# The bash completion of armothek, UTILITY and ndxtool, asked as bash asks
# it: the completion file sourced, the words of a command line set, the
# command's completion function called; its answers compared with the
# words expected. Run in a folder with a catalogue, two backups, a CSV
# file and an index file, so that the file-like operands have something to
# find.
set -uo pipefail
completion=$1
dir=$(mktemp -d /tmp/armothek-completion-XXXXXX)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
mkdir 20241222.001 20241223.002 photos
touch GUNS.DAT arms.dat in.csv GUNSXX01.NDX notes.txt
# shellcheck source=setup/completion/armothek.bash
source "$completion"

failed=0
# expect "WORDS EXPECTED" COMMAND WORD...: the completion of the last word.
expect() {
  local want=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  "$(complete -p "$1" | sed 's/.*-F \([^ ]*\) .*/\1/')"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
  want=$(printf '%s\n' $want | sort | tr '\n' ' ')
  if [ "$got" != "$want" ]; then
    echo "FAILED: $* -> '$got', expected '$want'"
    failed=$((failed + 1))
  fi
}

expect "check rebuild repair backup restore export-csv import-csv valuation-report" UTILITY ""
expect "export-csv" UTILITY ex
expect "repair restore rebuild" UTILITY re
expect "--help --version --data --catalogue" UTILITY -
expect "--data --catalogue" UTILITY check --
expect "--data --catalogue --yes" UTILITY repair -
expect "--data --catalogue --dry-run --cut-long-texts" UTILITY import-csv in.csv -
expect "--data --catalogue --by --serials --paper" UTILITY valuation-report -
expect "classification type manufacturer" UTILITY valuation-report out.pdf --by ""
expect "manufacturer" UTILITY valuation-report out.pdf --by m
expect "letter" UTILITY valuation-report out.pdf --paper l
expect "GUNS ARMS" UTILITY --catalogue ""
expect "check" UTILITY --catalogue ARMS ch
expect "20241222.001 20241223.002 photos" UTILITY --data ""
expect "check" UTILITY --data photos ch
expect "20241222.001 20241223.002" UTILITY restore ""
expect "in.csv" UTILITY import-csv i
expect "notes.txt" UTILITY export-csv n
expect "" UTILITY check ""
expect "" UTILITY export-csv out.csv ""
ARMOTHEK_DRIVE_A=/media/a ARMOTHEK_DRIVE_B=/media/b expect "A: B:" UTILITY backup ""
expect "create insert delete find dump check" ndxtool ""
expect "--help --version" ndxtool --
expect "GUNSXX01.NDX 20241222.001 20241223.002 photos" ndxtool dump ""
expect "--layout --key-length --unique --numeric --expression" ndxtool create x.ndx ""
expect "2 3" ndxtool create x.ndx --layout ""
expect "" ndxtool create x.ndx --key-length ""
expect "first last exact after" ndxtool find GUNSXX01.NDX ""
expect "" ndxtool insert GUNSXX01.NDX ""
expect "--help --version" armothek -

if [ "$failed" -ne 0 ]; then
  echo "$failed completion cases failed"
  exit 1
fi
echo "every completion case gave the words expected"
