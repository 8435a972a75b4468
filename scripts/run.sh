#!/usr/bin/env bash
# Installs what the project needs, builds it and runs the app beside the
# reference server on loopback (port 8787, the app's default address): in a
# window where a display exists, headless (with a notice) where none does.
# Extra arguments go to the app.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
build_dir=${SPL_BUILD_DIR:-build}
port=${SPL_PORT:-8787}
server_data=${SPL_SERVER_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/spielleiter-server}
mkdir -p "$server_data"

# The reference server, with the content-server folder the build made.
log=$(mktemp)
"$build_dir/spielleiter-server" --port "$port" --data "$server_data" \
  --content "$build_dir/content-server" --quiet >"$log" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 1 100); do
  grep -q "listening on" "$log" && break
  if ! kill -0 "$server_pid" 2>/dev/null; then cat "$log" >&2; exit 1; fi
  sleep 0.1
done
echo "run: reference server on http://127.0.0.1:$port (data in $server_data)" >&2

args=(--server "http://127.0.0.1:$port" "$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found, so the app runs headless (see --help for --seconds and --screenshot)." >&2
  args=(--headless "${args[@]}")
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
fi
"$build_dir/spielleiter" "${args[@]}"
