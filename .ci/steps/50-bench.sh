#!/usr/bin/env bash
# cjd-bench, built by the README's build when Google Benchmark is installed, runs once briefly: it
# checks that the program works and that its results agree with the peers'. No figure is judged.
set -euo pipefail
cd "$(dirname "$0")/../.."

if [ ! -x build/cjd-bench ]; then
  echo "build/cjd-bench was not built (Google Benchmark missing?)" >&2
  exit 1
fi
build/cjd-bench --quick --benchmark_color=false
