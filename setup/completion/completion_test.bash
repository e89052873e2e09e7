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
mkdir 20241222.001 20241223.002 photos GUNS.PIC
touch GUNS.DAT arms.dat in.csv GUNSXX01.NDX notes.txt shot.JPG shot2.jpeg plan.png
touch GUNS.PIC/12.JPG GUNS.PIC/12-2.png GUNS.PIC/120.JPG GUNS.PIC/3.JPG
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

expect "check rebuild repair backup restore export-csv import-csv valuation-report photo-add photo-list photo-remove" UTILITY ""
expect "export-csv" UTILITY ex
expect "repair restore rebuild" UTILITY re
expect "--help --version --data --catalogue" UTILITY -
expect "--data --catalogue" UTILITY check --
expect "--data --catalogue --yes" UTILITY repair -
expect "--data --catalogue --dry-run --cut-long-texts --skip-unknown-columns --separator --encoding" UTILITY import-csv in.csv -
expect "semicolon" UTILITY import-csv in.csv --separator s
expect "cp1252 latin1 cp437" UTILITY import-csv in.csv --encoding ""
expect "--data --catalogue --by --serials --paper --no-schedule --no-photos --currency --basis --owner --policy" \
  UTILITY valuation-report -
expect "--no-schedule --no-photos" UTILITY valuation-report out.pdf --no
expect "" UTILITY valuation-report out.pdf --owner ""
expect "--policy" UTILITY valuation-report out.pdf --owner "Jane Doe" --po
expect "classification type manufacturer" UTILITY valuation-report out.pdf --by ""
expect "manufacturer" UTILITY valuation-report out.pdf --by m
expect "letter" UTILITY valuation-report out.pdf --paper l
expect "GUNS ARMS" UTILITY --catalogue ""
expect "check" UTILITY --catalogue ARMS ch
expect "20241222.001 20241223.002 photos GUNS.PIC" UTILITY --data ""
expect "check" UTILITY --data photos ch
expect "20241222.001 20241223.002" UTILITY restore ""
expect "in.csv" UTILITY import-csv i
expect "notes.txt" UTILITY export-csv n
expect "" UTILITY check ""
expect "" UTILITY export-csv out.csv ""
expect "photo-add photo-list photo-remove" UTILITY ph
expect "" UTILITY photo-add ""
expect "shot.JPG shot2.jpeg" UTILITY photo-add 12 s
expect "plan.png 20241222.001 20241223.002 photos GUNS.PIC shot.JPG shot2.jpeg" UTILITY photo-add 12 ""
expect "" UTILITY photo-add 12 shot.JPG ""
expect "" UTILITY photo-list ""
expect "12.JPG 12-2.png" UTILITY photo-remove 12 ""
expect "12-2.png" UTILITY photo-remove 12 12-
expect "" UTILITY photo-remove 12 12.JPG ""
ARMOTHEK_DRIVE_A=/media/a ARMOTHEK_DRIVE_B=/media/b expect "A: B:" UTILITY backup ""
expect "create insert delete find dump check" ndxtool ""
expect "--help --version" ndxtool --
expect "GUNSXX01.NDX 20241222.001 20241223.002 photos GUNS.PIC" ndxtool dump ""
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
