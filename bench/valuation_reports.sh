#!/usr/bin/env bash
# valuation_reports.sh BUILD WORK: times UTILITY's valuation reports, as
# the program, on benchmark catalogues laid out in the folder WORK, and
# prints rows of the benchmark table:
# - at 100,000 and 1,000,000 entries: the text report and the PDF document
#   without the schedule, wall time and peak resident memory (as
#   BUILD/bench/peak_memory reports them), beside `sort` of the same
#   entries' classifications (the keys the report sorts) cut from the data
#   file, in the same run;
# - at 10,000 entries: the PDF with the schedule of items and no pictures,
#   beside the text report;
# - 100 entries with a 12-megapixel JPEG photograph each, smooth with fine
#   grain and detailed at every scale: the PDF with the schedule, its time
#   and the document's size, beside the text report.
# Times are the best of three runs (one at 1,000,000 entries), memory the
# most of them; the files are in the page cache for every run.
set -euo pipefail
build=$1
work=$2
bin=$build/bin
peak_memory=$build/bench/peak_memory

best() { printf '%s\n' "$@" | sort -g | head -n 1; }
most() { printf '%s\n' "$@" | sort -g | tail -n 1; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
row() { printf '| %s | %s | %s |\n' "$1" "$2" "$3"; }

catalogue() {  # catalogue ENTRIES: its folder, made on first use
  local folder="$work/catalogue$1"
  if [ ! -d "$folder" ]; then
    echo "making a catalogue of $1 entries" >&2
    "$build/bench/make_bench_catalogue" "$folder" "$1" >/dev/null
  fi
  cat "$folder"/GUNS.DA? "$folder/GUNS.DAT" >/dev/null  # into the page cache
  echo "$folder"
}

# timed RUNS FOLDER ARGS...: "SECONDS KIB" of UTILITY ARGS run in FOLDER,
# the best time and the most memory of RUNS runs.
timed() {
  local runs=$1 folder=$2
  shift 2
  local times=() peaks=()
  for _ in $(seq "$runs"); do
    local measured
    measured=$(cd "$folder" && { "$peak_memory" "$bin/UTILITY" "$@" >/dev/null; } 2>&1 | tail -n 1)
    times+=("${measured% *}")
    peaks+=("${measured#* }")
  done
  echo "$(best "${times[@]}") $(most "${peaks[@]}")"
}
seconds_of() { echo "${1% *}"; }
peak_of() { mib "${1#* }"; }

for entries in 100000 1000000; do
  label=$([ "$entries" = 100000 ] && echo "100,000" || echo "1,000,000")
  runs=$([ "$entries" = 100000 ] && echo 3 || echo 1)
  folder=$(catalogue "$entries")
  echo "timing the reports at $label entries" >&2
  text=$(timed "$runs" "$folder" valuation-report "$work/report.txt")
  pdf=$(timed "$runs" "$folder" valuation-report "$work/report.pdf" --no-schedule)
  pdf_bytes=$(stat -c %s "$work/report.pdf")
  sort_start=$(date +%s%N)
  fold -w 196 "$folder/GUNS.DAT" | cut -c 175-194 | LC_ALL=C sort >/dev/null
  sort_ns=$(($(date +%s%N) - sort_start))
  anchor="sort of the $label classifications cut from the data file $(awk -v ns="$sort_ns" 'BEGIN { printf "%.2f", ns / 1e9 }') s"
  row "UTILITY valuation-report, text, $label entries" \
      "$(seconds_of "$text") s, peak $(peak_of "$text") MiB resident" "$anchor"
  row "UTILITY valuation-report, PDF without the schedule, $label entries" \
      "$(seconds_of "$pdf") s, peak $(peak_of "$pdf") MiB resident, $(awk -v b="$pdf_bytes" 'BEGIN { printf "%.1f", b / 1e6 }') MB" \
      "the text report $(seconds_of "$text") s; $anchor"
done

folder=$(catalogue 10000)
echo "timing the PDF with its schedule at 10,000 entries" >&2
text=$(timed 3 "$folder" valuation-report "$work/report.txt")
pdf=$(timed 3 "$folder" valuation-report "$work/report.pdf")
row "UTILITY valuation-report, PDF with the schedule, no pictures, 10,000 entries" \
    "$(seconds_of "$pdf") s, peak $(peak_of "$pdf") MiB resident" "the text report $(seconds_of "$text") s"

# photos KIND LABEL [--detailed]: the PDF of 100 entries with a 12-megapixel
# photograph each, of the kind make_bench_photos makes.
photos() {
  local folder="$work/photos-$1"
  if [ ! -d "$folder" ]; then
    echo "making a catalogue of 100 entries with a $2 12-megapixel photograph each" >&2
    "$build/bench/make_bench_catalogue" "$folder" 100 >/dev/null
    "$build/bench/make_bench_photos" "$folder/GUNS.PIC" 1 100 "${@:3}" >/dev/null
  fi
  cat "$folder"/GUNS.PIC/* >/dev/null
  echo "timing the PDF with 100 $2 photographs" >&2
  local text pdf pdf_bytes pictures
  text=$(timed 3 "$folder" valuation-report "$work/report.txt")
  pdf=$(timed 3 "$folder" valuation-report "$work/report.pdf")
  pdf_bytes=$(stat -c %s "$work/report.pdf")
  pictures=$(du -sb "$folder/GUNS.PIC" | cut -f 1)
  row "UTILITY valuation-report, PDF with the schedule, 100 entries with a $2 12-megapixel JPEG each" \
      "$(seconds_of "$pdf") s, peak $(peak_of "$pdf") MiB resident, $(awk -v b="$pdf_bytes" 'BEGIN { printf "%.1f", b / 1e6 }') MB" \
      "the text report $(seconds_of "$text") s; the pictures $(awk -v b="$pictures" 'BEGIN { printf "%.0f", b / 1e6 }') MB"
}
photos smooth "smooth, grainy"
photos detailed "detailed" --detailed
