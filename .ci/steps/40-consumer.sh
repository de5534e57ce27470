#!/usr/bin/env bash
# The installed package, as another project uses it: the library built and installed into a
# temporary prefix, static and then shared; the consumer project in tests/consumer built and run
# against each prefix only (through the CMake package), and once through pkg-config.
set -euo pipefail
cd "$(dirname "$0")/../.."

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for kind in static shared; do
  shared=OFF
  [ "$kind" = shared ] && shared=ON
  cmake -S . -B "$work/build-$kind" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS="$shared" \
    -DCJD_BUILD_TESTS=OFF -DCJD_BUILD_BENCH=OFF
  cmake --build "$work/build-$kind" -j2 --target cjd
  cmake --install "$work/build-$kind" --prefix "$work/prefix-$kind"

  # Exactly the public headers are installed, side by side.
  headers="$(cd "$work/prefix-$kind/include" && find . -type f | sort | tr '\n' ' ')"
  want="./cjd/base.h ./cjd/char_source.h ./cjd/cjd.h ./cjd/convert.h ./cjd/decimal.h ./cjd/plain.h ./cjd/record.h ./cjd/version.h "
  if [ "$headers" != "$want" ]; then
    echo "unexpected installed headers: $headers" >&2
    exit 1
  fi

  cmake -S tests/consumer -B "$work/consumer-$kind" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$work/prefix-$kind"
  cmake --build "$work/consumer-$kind" -j2
  echo "== consumer against the $kind library"
  "$work/consumer-$kind/cjd-consumer"
done

# The shared library carries the major version in its SONAME.
lib="$(find "$work/prefix-shared" -name 'libcjd.so.*.*' | head -n 1)"
soname="$(objdump -p "$lib" | awk '/SONAME/ {print $2}')"
if [ "$soname" != "libcjd.so.1" ]; then
  echo "unexpected SONAME of $lib: $soname" >&2
  exit 1
fi

# pkg-config, against the static library.
pc_dir="$(dirname "$(find "$work/prefix-static" -name cjd.pc | head -n 1)")"
flags="$(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs cjd)"
echo "== consumer through pkg-config: $flags"
# shellcheck disable=SC2086  # the flags are separate words
c++ -Wall -Wextra -Wpedantic -Werror -o "$work/consumer-pc" tests/consumer/main.cpp $flags
"$work/consumer-pc"
