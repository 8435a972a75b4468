#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ (or
# $SPL_FUZZ_BUILD_DIR) and runs each for the given seconds (default 10).
#
#   bash scripts/fuzz.sh [seconds] [name ...]     e.g.  bash scripts/fuzz.sh 300 table
#
# Target fuzz_<name> starts from the committed seeds in fuzz/corpus/<name>/
# and writes what it learns to <build>/corpus/<name>/, so the seeds stay small.
# A dictionary fuzz/<name>.dict is used when present. Crashing inputs land in
# <build>/artifacts/<name>/; the script then exits with 1.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
shift || true
build_dir=${SPL_FUZZ_BUILD_DIR:-build-fuzz}
jobs=${SPL_JOBS:-$(nproc)}

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSPL_BUILD_FUZZ=ON -DSPL_BUILD_TESTS=OFF -DSPL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j "$jobs" --target fuzz_all

status=0
for src in fuzz/*.cpp; do
  stem=$(basename "$src" .cpp)
  name=${stem#fuzz_}
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  work="$build_dir/corpus/$name"
  artifacts="$build_dir/artifacts/$name"
  mkdir -p "$work" "$artifacts"
  args=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/")
  [ -f "fuzz/$name.dict" ] && args+=(-dict="fuzz/$name.dict")
  corpora=("$work")
  [ -d "fuzz/corpus/$name" ] && corpora+=("fuzz/corpus/$name")
  echo "fuzz: fuzz_$name for ${seconds}s" >&2
  if ! "$build_dir/fuzz/fuzz_$name" "${args[@]}" "${corpora[@]}"; then
    echo "fuzz: fuzz_$name failed; see $artifacts/" >&2
    status=1
  fi
done
exit $status
