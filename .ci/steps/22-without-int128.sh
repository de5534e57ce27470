#!/usr/bin/env bash
# The kernels' portable code, which compilers without 128-bit integers run, built on this one and
# put through the whole test suite (the public 128-bit conversions stay; only the kernels change).
set -euo pipefail
cd "$(dirname "$0")/../.."

cmake -S . -B build-ci-no-int128 -DCJD_WERROR=ON -DCJD_WITHOUT_INT128=ON -DCJD_BUILD_BENCH=OFF
cmake --build build-ci-no-int128 -j2
ctest --test-dir build-ci-no-int128 --output-on-failure -j2
