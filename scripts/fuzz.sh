#!/usr/bin/env bash
# Builds every libFuzzer target (fuzz/*.cpp) with clang into build-fuzz/ and
# runs each for the given number of seconds (default 10). Seeds come from
# fuzz/seeds/<name>/; what the fuzzer finds goes to build-fuzz/corpus/<name>/,
# crashes to build-fuzz/fuzz/<target>-crash-*. Exits non-zero if any target fails.
#   bash scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
build_dir=build-fuzz
jobs=${SPL_JOBS:-$(nproc)}

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSPL_BUILD_FUZZ=ON -DSPL_BUILD_TESTS=OFF -DSPL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j "$jobs" --target fuzz_all

status=0
for target in "$build_dir"/fuzz/fuzz_*; do
  [ -x "$target" ] && [ -f "$target" ] || continue
  case "$target" in *-crash-*|*-leak-*|*-timeout-*|*-oom-*) continue ;; esac
  name=$(basename "$target")
  short=${name#fuzz_}
  corpus="$build_dir/corpus/$short"
  mkdir -p "$corpus"
  dirs=("$corpus")
  [ -d "fuzz/seeds/$short" ] && dirs+=("fuzz/seeds/$short")
  echo "fuzz: $name for ${seconds} s"
  if ! "$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$build_dir/fuzz/$name-" "${dirs[@]}" \
       >"$build_dir/fuzz/$name.log" 2>&1; then
    echo "fuzz: $name FAILED (see $build_dir/fuzz/$name.log)"
    tail -n 40 "$build_dir/fuzz/$name.log"
    status=1
  else
    grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "$build_dir/fuzz/$name.log" | tail -n 2 || true
  fi
done
exit $status
