#!/usr/bin/env bash
# The thread test built with the thread sanitizer in its own build directory: threads computing at
# different working lengths at the same time must neither race nor disturb each other's results.
set -euo pipefail
cd "$(dirname "$0")/../.."

cmake -S . -B build-ci-tsan -DCJD_WERROR=ON -DCJD_TSAN=ON -DCJD_BUILD_BENCH=OFF
cmake --build build-ci-tsan -j2 --target thread_test
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build-ci-tsan/tests/thread_test
