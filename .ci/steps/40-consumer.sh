#!/usr/bin/env bash
# The installed package, as another project uses it: the library built and installed into a
# temporary prefix, static and then shared; the consumer project in tests/consumer built and run
# against each prefix only (through the CMake package), and through pkg-config under C++17 and
# C++20. The shared library's exports are checked to be the public interface.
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
  want="./cjd/base.h ./cjd/char_source.h ./cjd/cjd.h ./cjd/convert.h ./cjd/decimal.h ./cjd/functions.h ./cjd/plain.h ./cjd/record.h ./cjd/version.h "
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

# It exports the public interface only (built with hidden visibility, the public headers marking
# their declarations): nothing of cjd::detail, of the value type's helpers or of an anonymous
# namespace, while the public functions, the value type and the working length are there.
exports="$(nm -D --defined-only "$lib" | c++filt)"
leaked="$(grep -E 'cjd::detail|decimal_detail|\(anonymous namespace\)' <<<"$exports" || true)"
if [ -n "$leaked" ]; then
  echo "$lib exports internal symbols:" >&2
  echo "$leaked" >&2
  exit 1
fi
for want in 'xchu(' 'cjd::parse(' 'cjd::Decimal::' 'fuzhi(int*, int)'; do
  if ! grep -qF -- "$want" <<<"$exports"; then
    echo "$lib does not export $want" >&2
    exit 1
  fi
done
if ! awk '$3 == "GM" { found = 1 } END { exit !found }' <<<"$exports"; then
  echo "$lib does not export the working length GM" >&2
  exit 1
fi
echo "== $(wc -l <<<"$exports") symbols exported by $(basename "$lib")"

# pkg-config, against the static library. Its flags carry no -std: the standard is the user's own,
# C++17 or later, and a later one stays in force.
pc_dir="$(dirname "$(find "$work/prefix-static" -name cjd.pc | head -n 1)")"
cflags="$(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags cjd)"
libs="$(PKG_CONFIG_PATH="$pc_dir" pkg-config --libs cjd)"
case " $cflags " in
  *" -std="*)
    echo "cjd.pc chooses the standard: $cflags" >&2
    exit 1
    ;;
esac
for standard in c++17 c++20; do
  echo "== consumer through pkg-config under -std=$standard: $cflags $libs"
  # shellcheck disable=SC2086  # the flags are separate words
  c++ -std="$standard" -Wall -Wextra -Wpedantic -Werror -o "$work/consumer-pc-$standard" \
    tests/consumer/main.cpp $cflags $libs
  "$work/consumer-pc-$standard"
done
# shellcheck disable=SC2086
printf '#include <cjd/decimal.h>\nstatic_assert(__cplusplus >= 202002L, "C++20 in force");\n' |
  c++ -std=c++20 -fsyntax-only $cflags -x c++ -
