#!/usr/bin/env bash
# real_programs.sh BUILD FOLDER LABEL: times the programs of BUILD/bin on
# the catalogue in FOLDER (as make_bench_catalogue leaves it) and prints
# rows of the benchmark table, LABEL naming its size:
# - `UTILITY rebuild` and then `UTILITY check`: wall time and peak
#   resident memory (the maximum resident set size, as
#   BUILD/bench/peak_memory reports it);
# - ARMOMAIN in tmux at 80x25: a sequential search (F8) that matches
#   nothing yet reads all three records of every entry, timed from the key
#   to the "NO OTHER MATCHES FOUND" on the screen, beside `grep -c` over
#   the same three files in the same run; the program's processor time for
#   the search and its peak resident memory (VmHWM) after it; and, as the
#   part of the search's time that is the terminal's, a key's round trip
#   (PgDn until the next page is on the screen).
# Every time is the best of five runs, on files already in the page
# cache; the rebuild's memory the most of its five. The screen is read
# every few milliseconds, which bounds how finely the search is timed.
set -euo pipefail
bin=$1/bin
peak_memory=$1/bench/peak_memory
folder=$2
label=$3
runs=5
socket="armothek-bench-$$"
t() { tmux -L "$socket" "$@"; }
trap 't kill-server 2>/dev/null || true' EXIT

now_ns() { date +%s%N; }
# best NUMBERS...: the smallest; most NUMBERS...: the largest.
best() { printf '%s\n' "$@" | sort -g | head -n 1; }
most() { printf '%s\n' "$@" | sort -g | tail -n 1; }
seconds() { awk -v ns="$1" 'BEGIN { printf "%.3f", ns / 1e9 }'; }
row() { printf '| %s | %s | %s |\n' "$1" "$2" "$3"; }

# Waits until the screen shows TEXT; fails after a minute.
wait_for() {
  local until=$(($(date +%s) + 60))
  until t capture-pane -p | grep -qF "$1"; do
    if (($(date +%s) > until)); then
      echo "real_programs.sh: the screen never showed \"$1\"" >&2
      t capture-pane -p >&2
      exit 1
    fi
    sleep 0.002
  done
}
keys() {
  for k in "$@"; do
    t send-keys "$k"
    sleep 0.03
  done
}
text() {
  t send-keys -l "$1"
  sleep 0.03
}
# The processor time (user and system, in clock ticks) of process PID.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

cd "$folder"
files=(GUNS.DAT GUNS.DA2 GUNS.DA3)
cat "${files[@]}" >/dev/null  # into the page cache

rebuild_times=()
rebuild_peaks=()
for _ in $(seq $runs); do
  measured=$( { "$peak_memory" "$bin/UTILITY" rebuild >/dev/null; } 2>&1 | tail -n 1)
  rebuild_times+=("${measured% *}")
  rebuild_peaks+=("${measured#* }")
done

# The check of the catalogue with the indexes just built, which finds
# nothing wrong.
check_times=()
check_peaks=()
for _ in $(seq $runs); do
  measured=$( { "$peak_memory" "$bin/UTILITY" check >/dev/null; } 2>&1 | tail -n 1)
  check_times+=("${measured% *}")
  check_peaks+=("${measured#* }")
done

grep_ns=()
for _ in $(seq $runs); do
  start=$(now_ns)
  grep -c 'NO SUCH TEXT' "${files[@]}" >/dev/null || true  # 1: nothing found, as meant
  grep_ns+=($(($(now_ns) - start)))
done

t -f /dev/null new-session -d -x 80 -y 25 \
  "cd '$folder' && exec env -u LINES -u COLUMNS TERM=tmux-256color '$bin/ARMOMAIN'"
t set -s escape-time 10
pid=$(t display-message -p '#{pane_pid}')
wait_for "Select a function:"
keys 3
wait_for "ENTER THE INFORMATION"
# A key's round trip, which the search's time includes: PgDn sent until
# the second page is shown.
trip_ns=()
for _ in $(seq $runs); do
  start=$(now_ns)
  t send-keys PgDn
  wait_for "CALIBER/GAUGE"
  trip_ns+=($(($(now_ns) - start)))
  keys PgUp
  wait_for "MODEL NO."
done
search_ns=()
search_ticks=()
for _ in $(seq $runs); do
  # Classification on page 1, caliber on page 2 (the detail record), the
  # miscellaneous field on page 3 (the purchase record) matching nothing.
  text CLASS
  keys PgDn
  text "CAL "
  keys PgDn Down Down Down Down Down
  text "NO SUCH TEXT"
  ticks=$(cpu_ticks "$pid")
  start=$(now_ns)
  t send-keys F8
  wait_for "NO OTHER MATCHES FOUND"
  search_ns+=($(($(now_ns) - start)))
  search_ticks+=($(($(cpu_ticks "$pid") - ticks)))
  keys x
  wait_for "ENTER THE INFORMATION"
done
peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
keys F10
wait_for "Select a function:"
keys F10

hz=$(getconf CLK_TCK)
best_search=$(best "${search_ns[@]}")
best_grep=$(best "${grep_ns[@]}")
row "ARMOMAIN search in tmux, no match, $label entries" \
    "$(seconds "$best_search") s ($(awk -v s="$best_search" -v g="$best_grep" 'BEGIN { printf "%.1f", s / g }')× grep -c), processor $(awk -v t="$(best "${search_ticks[@]}")" -v hz="$hz" 'BEGIN { printf "%.2f", t / hz }') s" \
    "grep -c over the three files $(seconds "$best_grep") s; a key's round trip through tmux (PgDn to the page shown) $(seconds "$(best "${trip_ns[@]}")") s"
row "ARMOMAIN peak resident memory after the searches, $label entries" \
    "$(awk -v k="$peak" 'BEGIN { printf "%.1f", k / 1024 }') MiB" ""
row "UTILITY rebuild (the program), $label entries" \
    "$(best "${rebuild_times[@]}") s, peak $(awk -v k="$(most "${rebuild_peaks[@]}")" 'BEGIN { printf "%.1f", k / 1024 }') MiB resident" ""
row "UTILITY check (the program), $label entries" \
    "$(best "${check_times[@]}") s, peak $(awk -v k="$(most "${check_peaks[@]}")" 'BEGIN { printf "%.1f", k / 1024 }') MiB resident" ""
