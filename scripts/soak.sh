#!/usr/bin/env bash
# Autoplays many whole games (2-4 players, a fresh seed per batch) and sums
# them up: games, failures, wall time, and which question rows of the base
# game were never asked.
#   scripts/soak.sh [GAMES=1000] [BATCH=20]
# Uses build/spielleiter (or $SPL_BUILD_DIR) headless, fast and offline; each
# batch plays on its own folders, so block lists do not carry over between
# batches. Exit code 1 when any game failed.
set -uo pipefail
cd "$(dirname "$0")/.."
games=${1:-1000}
batch=${2:-20}
build=${SPL_BUILD_DIR:-build}
work=$(mktemp -d "${TMPDIR:-/tmp}/spl-soak.XXXXXX")
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
start=$(date +%s)
played=0 failed=0 b=0
while [ "$played" -lt "$games" ]; do
  n=$(( games - played < batch ? games - played : batch ))
  seed=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')
  dir="$work/b$b"
  mkdir -p "$dir"
  "$build/spielleiter" --headless --fast --offline --autoplay --games "$n" --seed "$seed" \
    --data-dir "$dir/data" --cache-dir "$dir/cache" --trace "$dir/trace.jsonl" >"$dir/out.txt" 2>&1
  ok=$(jq -c 'select(.ev == "autoplay") | .ok' "$dir/trace.jsonl" | grep -c true)
  done_=$(jq -c 'select(.ev == "autoplay")' "$dir/trace.jsonl" | wc -l)
  failed=$(( failed + n - ok ))
  [ "$done_" -lt "$n" ] && echo "batch $b (seed $seed): $done_ of $n games reported" >&2
  grep FAILED "$dir/out.txt" | sed "s/^/seed $seed: /" >&2
  jq -r 'select(.ev == "question") | "\(.db) \(.id)"' "$dir/trace.jsonl" >>"$work/asked.txt"
  [ -d "$dir/data" ] && [ ! -d "$work/databases" ] && cp -r "$dir/data" "$work/databases"
  played=$(( played + n )) b=$(( b + 1 ))
  echo "$played games, $failed failed" >&2
done
echo "games: $played"
echo "failures: $failed"
echo "wall time: $(( $(date +%s) - start )) s"
# Rows of the base game's databases (no expansion suffix) that no game asked.
sort -u "$work/asked.txt" >"$work/asked.sorted"
never=0
for db in "$work"/databases/*.db; do
  [ -e "$db" ] || continue
  name=$(basename "$db")
  sqlite3 "$db" "SELECT id FROM content;" 2>/dev/null | sed "s/^/$name /" >>"$work/rows.txt"
done
if [ -s "$work/rows.txt" ]; then
  sort -u "$work/rows.txt" | comm -23 - "$work/asked.sorted" >"$work/never.txt"
  never=$(wc -l <"$work/never.txt")
  echo "rows never asked: $never of $(sort -u "$work/rows.txt" | wc -l)"
  awk '{print $1}' "$work/never.txt" | sort | uniq -c | sed 's/^/  /'
fi
[ "$failed" -eq 0 ]
