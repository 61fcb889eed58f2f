#!/usr/bin/env bash
# Builds everything with warnings as errors and runs the whole test suite twice:
# once on the normal build, once under AddressSanitizer + UndefinedBehaviorSanitizer;
# then, when clang is there, runs each fuzz target for a few seconds from its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRAX_WERROR=ON
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs" --timeout 600)
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGRAX_WERROR=ON -DGRAX_SANITIZE=ON
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j "$jobs" --timeout 900)

if command -v clang++-14 >/dev/null 2>&1; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
    -DGRAX_FUZZ=ON -DGRAX_WERROR=ON -DGRAX_BENCH=OFF
  cmake --build build-fuzz -j "$jobs" --target fuzzers
  for fuzzer in build-fuzz/bin/fuzz_*; do
    name=${fuzzer##*/fuzz_}
    # New inputs go to a scratch directory; the seed corpus in the tree stays as it is.
    scratch=$(mktemp -d)
    "$fuzzer" -max_total_time="${FUZZ_SECONDS:-10}" -print_final_stats=1 \
      -artifact_prefix=build-fuzz/ "$scratch" \
      "fuzz/corpus/$name" 2>build-fuzz/"$name".log || {
      tail -n 30 build-fuzz/"$name".log
      rm -rf "$scratch"
      exit 1
    }
    rm -rf "$scratch"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' build-fuzz/"$name".log)
    echo "fuzz $name: $runs inputs, no failure"
  done
fi
