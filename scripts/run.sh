#!/usr/bin/env bash
# Installs what the project needs, builds it and runs the app: in a window
# where a display exists, headless (with a notice) where none does.
# Extra arguments go to the app.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
build_dir=${SPL_BUILD_DIR:-build}
args=("$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found, so the app runs headless (see --help for --screenshot)." >&2
  args=(--headless "${args[@]}")
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
fi
exec "$build_dir/spielleiter" "${args[@]}"
