#!/usr/bin/env bash
# Fuzzing: builds the libFuzzer targets with clang in their own build directory and runs each for a
# bounded time (CJD_FUZZ_SECONDS, 60 by default) on a copy of its seed corpus together with the
# seeds made from the documented cases (fuzz/seed_from_cases.sh), so that the repository is not
# modified. A crash, a timeout, a leak or a failed check fails the step; the input that caused it
# is printed in hex, to be turned into a regression test.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds="${CJD_FUZZ_SECONDS:-60}"

CC=clang CXX=clang++ cmake -S . -B build-ci-fuzz -DCJD_WERROR=ON -DCJD_BUILD_FUZZ=ON -DCJD_BUILD_TESTS=OFF \
  -DCJD_BUILD_BENCH=OFF
cmake --build build-ci-fuzz -j2 --target fuzz-targets

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Every target has a seed corpus and every corpus a target.
for exe in build-ci-fuzz/fuzz/cjd_fuzz_*; do
  if [ ! -d "fuzz/corpus/$(basename "$exe")" ]; then
    echo "no seed corpus for $(basename "$exe")" >&2
    exit 1
  fi
done

# The documented cases (tests/data/cases) as further seeds, made in the temporary folder only.
bash fuzz/seed_from_cases.sh "$work/seeds"

status=0
for corpus in fuzz/corpus/*/; do
  target="$(basename "$corpus")"
  exe="build-ci-fuzz/fuzz/$target"
  dir="$work/$target"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  cp -R "$corpus". "$dir/corpus/"
  if [ -d "$work/seeds/$target" ]; then
    cp -R "$work/seeds/$target/." "$dir/corpus/"
  fi
  if [ ! -x "$exe" ]; then
    echo "$target: no such fuzz target" >&2
    status=1
    continue
  fi
  if "$exe" "$dir/corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$dir/artifacts/" >"$dir/log" 2>&1; then
    result=ok
  else
    result=FAILED
    status=1
  fi
  execs="$(grep -o 'stat::number_of_executed_units: [0-9]*' "$dir/log" | awk '{print $2}' || true)"
  echo "$target: $result, ${execs:-?} executions in $seconds s"
  if [ "$result" != ok ]; then
    tail -n 60 "$dir/log"
    for input in "$dir"/artifacts/*; do
      [ -e "$input" ] || continue
      echo "input $(basename "$input") ($(wc -c <"$input") bytes):"
      head -c 4096 "$input" | od -An -tx1
    done
  fi
done
exit "$status"
