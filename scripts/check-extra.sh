#!/usr/bin/env bash
# Run by ./check after the main suite: the Windows programs cross-built for both
# architectures, with the 64-bit suite run under Wine (build-windows-x64, build-windows-x86),
# the whole suite once more built with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan), then, when clang with libFuzzer is there, every fuzz target for a short,
# bounded time (build-fuzz).
#   TARVIK_FUZZ_SECONDS  seconds per fuzz target (default 20; 0 skips fuzzing)
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz_seconds=${TARVIK_FUZZ_SECONDS:-20}
jobs=${TARVIK_JOBS:-2}

# Sanitizer findings end the test that hit them; leaks count too.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
if [ -f tests/lsan.supp ]; then
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
fi

# The 32-bit programs are built and linked only: these machines' kernels cannot run them.
echo "== Windows programs, cross-built with MinGW-w64 (build-windows-x64, build-windows-x86)"
windows_start=$SECONDS
for arch in x64 x86; do
  # The windows and the start-up timing's bare window, also in build folders made before
  # the Windows build had them.
  cmake --preset "windows-$arch" -DTARVIK_LINUX_BUILD="$PWD/build" -DTARVIK_BUILD_GUI=ON -DTARVIK_BUILD_BENCH=ON >/dev/null
  cmake --build --preset "windows-$arch" -j "$jobs"
  cmake --build --preset "windows-$arch" --target dist   # dist/TarvikMan-VERSION-win64.zip, -win32.zip
done
echo "== The 64-bit Windows suite under Wine (build-windows-x64/wineprefix)"
# The prefix is made first. Then its server, and the services it starts for the first
# program, are kept up for the whole suite, started here with no output of ours: started by
# a test, they would hold that test's output open, and CTest would wait for them.
wine_prefix=$PWD/build-windows-x64/wineprefix
scripts/wine-run.sh "$wine_prefix" cmd /c exit </dev/null >/dev/null 2>&1
WINEPREFIX=$wine_prefix wineserver -w
WINEPREFIX=$wine_prefix setsid wineserver -p </dev/null >/dev/null 2>&1
scripts/wine-run.sh "$wine_prefix" cmd /c exit </dev/null >/dev/null 2>&1
wine_status=0
(cd build-windows-x64 && ctest --output-on-failure -j "$jobs") || wine_status=$?
WINEPREFIX=$wine_prefix wineserver -k
[ "$wine_status" = 0 ] || exit "$wine_status"
echo "== Windows stage: $((SECONDS - windows_start)) s"

echo "== Test suite with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan)"
cmake -S . -B build-asan -G Ninja -DTARVIK_SANITIZE=ON -DTARVIK_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
(cd build-asan && ctest --output-on-failure -j "$jobs")

if [ "$fuzz_seconds" = 0 ]; then
  echo "== Fuzzing skipped (TARVIK_FUZZ_SECONDS=0)"
  exit 0
fi

# The fuzzing toolchain: clang that links a libFuzzer program.
probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe_dir/p.cpp"
if ! command -v clang++ >/dev/null ||
   ! clang++ -fsanitize=fuzzer,address,undefined "$probe_dir/p.cpp" -o "$probe_dir/p" >/dev/null 2>&1; then
  echo "== Fuzzing skipped: no clang with libFuzzer (packages clang, libclang-rt-14-dev)"
  exit 0
fi

echo "== Fuzz targets, ${fuzz_seconds}s each (build-fuzz)"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTARVIK_BUILD_FUZZ=ON -DTARVIK_BUILD_GUI=OFF -DTARVIK_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target tarvik_fuzzers
fuzz/run-targets.sh "$fuzz_seconds"
