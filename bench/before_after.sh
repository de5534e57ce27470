#!/bin/sh
# Before and after in one run on one machine: builds cjd-bench from an earlier commit and from the
# working tree (Release, tests left out), runs the two programs alternately RUNS times with the
# same benchmark flags, and prints one table of the medians over the runs: cjd ns and the ratios
# cjd/peer of every row, before and after side by side.
#
#   bench/before_after.sh COMMIT [RUNS] [cjd-bench flags...]
#
# Example: bench/before_after.sh b243b50 3 --benchmark_filter='^gm'
# Each run of each program takes the medians of its own repetitions; the table takes the median
# of the runs. The builds go to a temporary folder, removed at the end.
set -eu

if [ $# -lt 1 ]; then
  echo "usage: $0 COMMIT [RUNS] [cjd-bench flags...]" >&2
  exit 2
fi
commit=$1
shift
runs=3
if [ $# -gt 0 ]; then
  runs=$1
  shift
fi
case $runs in
'' | *[!0-9]*)
  echo "$0: RUNS must be a number, not '$runs'" >&2
  exit 2
  ;;
esac

root=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The earlier commit's sources, as committed.
mkdir "$work/before-src"
git -C "$root" archive "$commit" | tar -x -C "$work/before-src"

for side in before after; do
  if [ "$side" = before ]; then src=$work/before-src; else src=$root; fi
  cmake -S "$src" -B "$work/$side" -DCMAKE_BUILD_TYPE=Release -DCJD_BUILD_TESTS=OFF >/dev/null
  cmake --build "$work/$side" -j2 --target cjd-bench >/dev/null
done

i=1
while [ "$i" -le "$runs" ]; do
  for side in before after; do
    "$work/$side/cjd-bench" "$@" >"$work/$side.$i.txt" 2>/dev/null || true
  done
  i=$((i + 1))
done

# Rows of the summaries: "| work | cjd | ... |" under a title line; the section is the title's
# text up to the first ": ", or the whole title when it has none (the value type's sections,
# whose titles begin with cjd::). Values are collected per side, section, work and column, one
# per run, and their medians printed.
for f in "$work"/before.*.txt "$work"/after.*.txt; do
  side=$(basename "$f" | cut -d. -f1)
  awk -v side="$side" '
    /^## cjd-bench summary/ { on = 1; next }
    /^## goals/ { on = 0 }
    !on { next }
    /^[A-Za-z]/ { k = index($0, ": "); section = k > 0 ? substr($0, 1, k - 1) : $0; next }
    /^\| work/ { n = split($0, h, "|"); next }
    /^\|---/ { next }
    /^\| / {
      n = split($0, c, "|")
      for (k = 3; k < n; ++k) {
        gsub(/ /, "", c[k]); name = h[k]; gsub(/^ +| +$/, "", name)
        work = c[2]; gsub(/^ +| +$/, "", work)
        if (c[k] != "-" && c[k] != "") print side "\t" section "\t" work "\t" name "\t" c[k]
      }
    }' "$f"
done | awk -F '\t' '
  function median(list,    v, m, a, b, x) {
    m = split(list, v, " ")
    for (a = 2; a <= m; ++a) {  # insertion sort of a few values
      x = v[a] + 0
      for (b = a - 1; b >= 1 && v[b] + 0 > x; --b) v[b + 1] = v[b]
      v[b + 1] = x
    }
    return m % 2 ? v[(m + 1) / 2] : (v[m / 2] + v[m / 2 + 1]) / 2
  }
  {
    key = $2 SUBSEP $3 SUBSEP $4
    val[$1, key] = val[$1, key] " " $5
    if (!(key in seen)) { seen[key] = 1; order[++count] = key }
    if (!(($2, $3) in row)) { row[$2, $3] = 1; rows[++nrows] = $2 SUBSEP $3 }
    if (!(($2, $4) in col)) { col[$2, $4] = 1; cols[$2] = cols[$2] SUBSEP $4 }
  }
  END {
    last = ""
    for (r = 1; r <= nrows; ++r) {
      split(rows[r], rc, SUBSEP)
      if (rc[1] != last) {
        last = rc[1]
        printf "\n%s: medians of the runs, before -> after (cjd/records, cjd/peer are ratios)\n\n", last
        printf "| work |"
        nc = split(cols[last], cn, SUBSEP)
        for (k = 2; k <= nc; ++k) printf " %s |", cn[k]
        printf "\n|---|"
        for (k = 2; k <= nc; ++k) printf "---:|"
        printf "\n"
      }
      printf "| %s |", rc[2]
      for (k = 2; k <= nc; ++k) {
        key = rc[1] SUBSEP rc[2] SUBSEP cn[k]
        b = (("before", key) in val) ? median(val["before", key]) : "-"
        a = (("after", key) in val) ? median(val["after", key]) : "-"
        printf " %s -> %s |", b, a
      }
      printf "\n"
    }
  }'
