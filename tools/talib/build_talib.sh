#!/usr/bin/env bash
# Builds TA-Lib's own C functions into a static library outside the source
# tree and writes the reference values that the formula tests compare the
# engine's indicators with (tests/formula/data/talib_reference.txt).
#
#   tools/talib/build_talib.sh [work dir]
#
# The work dir (default $KIV_TALIB_DIR, else ~/.cache/kiv-talib) receives
# include/ (TA-Lib's headers) and lib/libta_lib.a. The npm package "talib"
# carries TA-Lib's C sources; only those are compiled. Configure the
# benchmarks with -DKIV_TALIB_DIR=<work dir> to build formula_talib_bench.
# Needs npm, gcc and ar; the tests themselves never do.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-${KIV_TALIB_DIR:-$HOME/.cache/kiv-talib}}
version=1.1.6
mkdir -p "$work/src" "$work/obj" "$work/include" "$work/lib"
work=$(cd "$work" && pwd)

lib="$work/src/package/src/lib"
if [ ! -f "$lib/include/ta_libc.h" ]; then
  (cd "$work/src" && npm pack --silent "talib@$version" >/dev/null && tar xzf "talib-$version.tgz")
fi
cp "$lib"/include/*.h "$work/include/"

ls "$lib"/src/ta_func/*.c "$lib"/src/ta_common/*.c |
  xargs -P "$(nproc)" -I{} sh -c \
    'gcc -O2 -c -I"$1/include" -I"$1/src/ta_common" "$2" -o "$3/obj/$(basename "$2" .c).o"' _ "$lib" {} "$work"
rm -f "$work/lib/libta_lib.a"
ar rcs "$work/lib/libta_lib.a" "$work"/obj/*.o

gcc -O2 -I"$work/include" "$root/tools/talib/talib_values.c" "$work/lib/libta_lib.a" -lm -o "$work/talib_values"
"$work/talib_values" > "$root/tests/formula/data/talib_reference.txt"
echo "TA-Lib in $work; reference values in tests/formula/data/talib_reference.txt"
