#!/usr/bin/env bash
# The whole test suite once more, built with address and undefined-behaviour sanitizers (any report
# ends the program with an error) and warnings as errors, in its own build directory.
set -euo pipefail
cd "$(dirname "$0")/../.."

cmake -S . -B build-ci-sanitize -DCJD_WERROR=ON -DCJD_SANITIZE=ON -DCJD_BUILD_BENCH=OFF
cmake --build build-ci-sanitize -j2
ctest --test-dir build-ci-sanitize --output-on-failure -j2
