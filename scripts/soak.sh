#!/usr/bin/env bash
# Autoplays many whole games (2-4 players in turn, a fresh seed per batch,
# several batches at once) and sums them up: games, failures, wall time, and
# which question rows of the base game were never asked, with the reason.
#   scripts/soak.sh [GAMES=1000] [BATCH=20] [JOBS=6]
# Uses build/spielleiter (or $SPL_BUILD_DIR) headless, fast and offline; each
# batch plays on its own folders, so block lists carry over between the games
# of a batch but not between batches. The trace of a batch with a failure is
# kept as $SPL_SOAK_KEEP/soak-failed-SEED.jsonl (default /tmp). Exit code 1
# when any game failed.
set -uo pipefail
cd "$(dirname "$0")/.."
games=${1:-1000}
batch=${2:-20}
jobs_=${3:-6}
build=${SPL_BUILD_DIR:-build}
keep=${SPL_SOAK_KEEP:-/tmp}
work=$(mktemp -d "${TMPDIR:-/tmp}/spl-soak.XXXXXX")
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
start=$(date +%s)

# One batch: its games, then only what the summary needs is kept.
run_batch() {
  local b=$1 n=$2 seed dir
  seed=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')
  dir="$work/b$b"
  mkdir -p "$dir"
  "$build/spielleiter" --headless --fast --no-draw --offline --autoplay --games "$n" --seed "$seed" \
    --data-dir "$dir/data" --cache-dir "$dir/cache" --trace "$dir/trace.jsonl" >"$dir/out.txt" 2>&1
  local ok reported
  ok=$(jq -c 'select(.ev == "autoplay") | .ok' "$dir/trace.jsonl" | grep -c true)
  reported=$(jq -c 'select(.ev == "autoplay")' "$dir/trace.jsonl" | wc -l)
  echo "$seed $n $ok $reported" >"$dir/result.txt"
  jq -r 'select(.ev == "question") | "\(.db) \(.id)"' "$dir/trace.jsonl" >"$dir/asked.txt"
  if [ "$ok" -lt "$n" ]; then
    cp "$dir/trace.jsonl" "$keep/soak-failed-$seed.jsonl"
    grep FAILED "$dir/out.txt" | sed "s/^/seed $seed: /" >&2
    [ "$reported" -lt "$n" ] && echo "batch $b (seed $seed): $reported of $n games reported" >&2
  fi
  # The databases as the content bundles gave them (the same in every batch).
  if [ "$b" -eq 0 ]; then cp -r "$dir/data" "$work/databases"; fi
  rm -rf "$dir/cache" "$dir/data" "$dir/trace.jsonl"
}

b=0 queued=0
while [ "$queued" -lt "$games" ]; do
  n=$(( games - queued < batch ? games - queued : batch ))
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_" ]; do wait -n; done
  run_batch "$b" "$n" &
  queued=$(( queued + n )) b=$(( b + 1 ))
done
wait

played=0 failed=0
for r in "$work"/b*/result.txt; do
  read -r _ n ok _ <"$r"
  played=$(( played + n )) failed=$(( failed + n - ok ))
done
echo "games: $played in $b batches, $jobs_ at once"
echo "failures: $failed"
echo "wall time: $(( $(date +%s) - start )) s"

# Rows of the base game's databases that no game asked, and why: a date
# window that excludes today is never drawn; the rest were not drawn.
cat "$work"/b*/asked.txt | sort -u >"$work/asked.sorted"
: >"$work/rows.txt"
: >"$work/outdated.txt"
window="(start IS NULL OR start = '' OR DATE('now', 'localtime') >= start) AND (\"end\" IS NULL OR \"end\" = '' OR DATE('now', 'localtime') <= \"end\")"
for db in "$work"/databases/*.db; do
  [ -e "$db" ] || continue
  name=$(basename "$db")
  sqlite3 "$db" "SELECT id FROM content;" 2>/dev/null | sed "s/^/$name /" >>"$work/rows.txt"
  sqlite3 "$db" "SELECT id FROM content WHERE NOT ($window);" 2>/dev/null | sed "s/^/$name /" >>"$work/outdated.txt"
done
if [ -s "$work/rows.txt" ]; then
  sort -u "$work/rows.txt" | comm -23 - "$work/asked.sorted" >"$work/never.txt"
  sort -u "$work/outdated.txt" >"$work/outdated.sorted"
  comm -12 "$work/never.txt" "$work/outdated.sorted" >"$work/never-outdated.txt"
  comm -23 "$work/never.txt" "$work/outdated.sorted" >"$work/never-other.txt"
  echo "rows never asked: $(wc -l <"$work/never.txt") of $(sort -u "$work/rows.txt" | wc -l)"
  echo "  outside their date window today: $(wc -l <"$work/never-outdated.txt")"
  awk '{print $1}' "$work/never-outdated.txt" | sort | uniq -c | sed 's/^/    /'
  echo "  valid today, never drawn: $(wc -l <"$work/never-other.txt")"
  awk '{print $1}' "$work/never-other.txt" | sort | uniq -c | sed 's/^/    /'
  [ "$(wc -l <"$work/never-other.txt")" -le 60 ] && while read -r name id; do
    echo "    $name $id: $(sqlite3 "$work/databases/$name" "SELECT * FROM content WHERE id = $id;" 2>/dev/null | cut -c1-160)"
  done <"$work/never-other.txt"
fi
[ "$failed" -eq 0 ]
