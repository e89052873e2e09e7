#!/usr/bin/env bash
# Fails when a folder of catalogue/ includes a folder above it, or when
# program code includes the test support. The order, from the bottom:
#   console, files < upkeep < state < indexes, errors < entries < search < startup
# Tests and benchmarks may include any folder: they run whole programs.
set -euo pipefail
cd "$(dirname "$0")/../.."

declare -A rank=([console]=0 [files]=0 [upkeep]=1 [state]=2 [indexes]=3 [errors]=3
                 [entries]=4 [search]=5 [startup]=6)

is_test_code() {
  case "$1" in
    *_test.cpp | *_bench.cpp | *_test_support.h | */test_program.h | */bench_catalogue.h) return 0 ;;
  esac
  return 1
}

status=0
for folder in "${!rank[@]}"; do
  for file in catalogue/"$folder"/*.h catalogue/"$folder"/*.cpp; do
    [ -e "$file" ] || continue
    is_test_code "$file" && continue
    while IFS= read -r included; do
      if [ "$included" = testing ] || [ -z "${rank[$included]+set}" ]; then
        echo "$file includes catalogue/$included/, which program code may not"
        status=1
      elif [ "$included" != "$folder" ] && [ "${rank[$included]}" -ge "${rank[$folder]}" ]; then
        echo "$file includes catalogue/$included/, which is not below catalogue/$folder/"
        status=1
      fi
    done < <(sed -n 's|^#include "catalogue/\([a-z_]*\)/.*|\1|p' "$file")
  done
done
exit "$status"
