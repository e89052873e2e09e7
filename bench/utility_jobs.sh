#!/usr/bin/env bash
# utility_jobs.sh BUILD WORK: times UTILITY's jobs, as the program, on
# benchmark catalogues of 100,000 and 1,000,000 LICENSED entries laid out in
# the folder WORK, and prints rows of the benchmark table: each job's wall
# time and peak resident memory (as BUILD/bench/peak_memory reports them)
# beside anchors of the same run on the same files:
# - the export and the import beside sqlite3's CSV export of the same rows
#   and its `.import` of the export into a table;
# - the check, the repair (nothing to mend) and the rebuild beside `sort`
#   of the entries' type keys cut from the data file;
# - the backup and the restore beside `cp` of the catalogue's files and
#   `sha256sum` of the copies.
# The import adds the export's rows to a new empty catalogue, after its
# check alone (--dry-run). One run each, the files in the page cache.
set -euo pipefail
build=$1
work=$2
bin=$build/bin
peak_memory=$build/bench/peak_memory

mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
row() { printf '| %s | %s | %s |\n' "$1" "$2" "$3"; }
now_ns() { date +%s%N; }
seconds_since() { awk -v ns="$(($(now_ns) - $1))" 'BEGIN { printf "%.2f", ns / 1e9 }'; }

# measured FOLDER ARGS...: "SECONDS KIB" of UTILITY ARGS run in FOLDER.
measured() {
  local folder=$1
  shift
  (cd "$folder" && { "$peak_memory" "$bin/UTILITY" "$@" >/dev/null; } 2>&1 | tail -n 1)
}
shown() { echo "${1% *} s, peak $(mib "${1#* }") MiB resident"; }

for entries in 100000 1000000; do
  label=$([ "$entries" = 100000 ] && echo "100,000" || echo "1,000,000")
  folder="$work/jobs$entries"
  empty="$work/empty$entries"
  csv="$work/export$entries.csv"
  echo "timing UTILITY's jobs at $label entries" >&2
  "$build/bench/make_bench_catalogue" "$folder" "$entries" >/dev/null
  "$build/bench/make_bench_catalogue" "$empty" 0 >/dev/null
  : >"$empty/GUNS.DAT"  # a catalogue of no entries has an empty data file
  cat "$folder"/GUNS.D* >/dev/null  # into the page cache

  rebuild=$(measured "$folder" rebuild)
  check=$(measured "$folder" check)
  repair=$(measured "$folder" repair --yes)
  export=$(measured "$folder" export-csv "$csv")
  dry_run=$(measured "$folder" import-csv "$csv" --dry-run)
  import=$(measured "$empty" import-csv "$csv")
  backup=$(measured "$folder" backup)
  restore=$(measured "$folder" restore "$(cd "$folder" && ls -d [0-9]*.[0-9]* | head -n 1)")

  if command -v sqlite3 >/dev/null; then
    start=$(now_ns)
    sqlite3 "$work/anchor.db" ".mode csv" ".import $csv entries"
    sqlite_import=$(seconds_since "$start")
    start=$(now_ns)
    sqlite3 "$work/anchor.db" ".mode csv" ".headers on" ".output $work/anchor.csv" "SELECT * FROM entries;"
    sqlite_export=$(seconds_since "$start")
    csv_anchors="sqlite3's CSV export of the rows $sqlite_export s, its .import of the CSV $sqlite_import s"
  else
    csv_anchors="(sqlite3 is not installed: apt-get install sqlite3)"
  fi
  start=$(now_ns)
  fold -w 196 "$folder/GUNS.DAT" | cut -c 1-10 | LC_ALL=C sort >/dev/null
  sort_keys=$(seconds_since "$start")
  mkdir "$work/copy"
  start=$(now_ns)
  cp "$folder"/GUNS.* "$folder"/GUNSXX0?.NDX "$folder/GUNCAT.KSV" "$work/copy/"
  sync
  sha256sum "$work/copy"/* >/dev/null
  copy=$(seconds_since "$start")

  keys_anchor="sort of the $label type keys cut from the data file $sort_keys s"
  copy_anchor="cp of the catalogue's files, sync and sha256sum of the copies $copy s"
  row "UTILITY export-csv, $label entries" "$(shown "$export")" "$csv_anchors"
  row "UTILITY import-csv --dry-run of that export, $label rows" "$(shown "$dry_run")" "$csv_anchors"
  row "UTILITY import-csv of that export into an empty catalogue" "$(shown "$import")" "$csv_anchors"
  row "UTILITY check, $label entries" "$(shown "$check")" "$keys_anchor"
  row "UTILITY repair --yes (nothing to mend), $label entries" "$(shown "$repair")" "$keys_anchor"
  row "UTILITY rebuild, $label entries" "$(shown "$rebuild")" "$keys_anchor"
  row "UTILITY backup with its manifest, $label entries" "$(shown "$backup")" "$copy_anchor"
  row "UTILITY restore (its backup first, each copy's SHA-256 checked), $label entries" "$(shown "$restore")" \
      "$copy_anchor"
  rm -rf "$folder" "$empty" "$csv" "$work/copy" "$work/anchor.db" "$work/anchor.csv"
done
