#!/usr/bin/env bash
# Installs what the project needs, builds it and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
build_dir=${SPL_BUILD_DIR:-build}
# The fuzz targets, briefly: a quick check that the readers of outside input
# survive random data (run longer with scripts/fuzz.sh N by hand).
bash scripts/fuzz.sh "${SPL_FUZZ_SECONDS:-10}"
# Headless: no window and no sound card are needed.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 600
