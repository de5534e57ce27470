#!/usr/bin/env bash
# The installed package: builds the library, installs it into a temporary prefix, then builds
# and runs the consumer project in tests/consumer against that prefix only.
set -euo pipefail
cd "$(dirname "$0")/../.."

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake -S . -B "$work/build" -DCMAKE_BUILD_TYPE=Release \
  -DCJD_BUILD_TESTS=OFF -DCJD_BUILD_BENCH=OFF
cmake --build "$work/build" -j2 --target cjd
cmake --install "$work/build" --prefix "$work/prefix"

# Exactly the public headers are installed.
headers="$(cd "$work/prefix/include" && find . -type f | sort | tr '\n' ' ')"
if [ "$headers" != "./cjd/base.h ./cjd/char_source.h ./cjd/cjd.h ./cjd/plain.h " ]; then
  echo "unexpected installed headers: $headers" >&2
  exit 1
fi

cmake -S tests/consumer -B "$work/consumer" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$work/prefix"
cmake --build "$work/consumer" -j2
"$work/consumer/cjd-consumer"
