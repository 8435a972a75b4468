#!/usr/bin/env bash
# idle_cpu.sh — what the app costs while it lies on the table: runs it in a
# real window under Xvfb, 10 s on each of three screens, and prints the
# process's share of one core and its peak resident memory.
#
#   still     the toolkit sample, standing still after its fade-in  (<= 2 %)
#   loading   the start-up loading screen, only its bar moving        (<= 10 %)
#   tween     the toolkit sample with one small looping tween         (<= 10 %)
#   peak RSS in a window, every screen                               (<= 120 MB)
#
# The loading screen stays up because the app asks a loopback server that
# accepts connections and never answers. Needs Xvfb and python3; builds
# nothing (run scripts/build.sh first).
#
#   bash bench/idle_cpu.sh [seconds]       SPL_BUILD_DIR, SPL_XVFB_DISPLAY (:91)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${SPL_BUILD_DIR:-build}
app="$build_dir/spielleiter"
seconds=${1:-10}
display=${SPL_XVFB_DISPLAY:-:91}
[ -x "$app" ] || { echo "idle_cpu: $app is missing: run scripts/build.sh" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "idle_cpu: Xvfb is not installed" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1080x1920x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 50); do
  DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done

# A server that takes every connection and never says a word.
python3 - "$work/port" <<'EOF' &
import socket, sys, threading
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(64)
open(sys.argv[1], "w").write(str(s.getsockname()[1]))
held = []
while True:
    c, _ = s.accept()
    held.append(c)
EOF
pids+=($!)
for _ in $(seq 1 50); do [ -s "$work/port" ] && break; sleep 0.1; done
silent="http://127.0.0.1:$(cat "$work/port")"

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# measure NAME SETTLE ARGS...: starts the app, lets it settle, then counts
# its CPU time over `seconds` of wall time.
measure() {
  local name=$1 settle=$2
  shift 2
  local data="$work/$name"
  mkdir -p "$data"
  DISPLAY=$display SDL_AUDIODRIVER=dummy "$app" --data-dir "$data/data" --cache-dir "$data/cache" "$@" \
    >"$data/log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  sleep "$settle"
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "idle_cpu: $name: the app ended early:" >&2
    cat "$data/log" >&2
    return 1
  fi
  local t0 c0 t1 c1
  t0=$(date +%s.%N)
  c0=$(cpu_ticks "$pid")
  sleep "$seconds"
  c1=$(cpu_ticks "$pid")
  t1=$(date +%s.%N)
  local hwm
  hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v n="$name" -v c=$((c1 - c0)) -v hz="$ticks" -v a="$t0" -v b="$t1" -v kb="$hwm" \
    'BEGIN { printf "%-8s cpu %5.1f %% of a core   peak RSS %4.0f MB\n", n, 100 * c / hz / (b - a), kb / 1024 }'
}

echo "idle_cpu: ${seconds} s per screen in a 1080x1920 Xvfb window ($display)"
measure still 2.5 --offline --scene WidgetSample
measure loading 1.5 --server "$silent"
measure tween 2.5 --offline --scene WidgetSamplePulse
