#!/usr/bin/env bash
# Draws a spectrogram of every piece of music and every sound effect the
# content build made, so a person can look at them all at once:
#
#   bash scripts/sound-sheet.sh [sound-dir] [out-dir]
#       sound-dir  default build/content-work/sound (list.tsv, summary.tsv)
#       out-dir    default build/contact-sheets
#
# Writes out-dir/music.png (one row per piece; a loop is drawn twice in a
# row, so its seam sits in the middle of the row, marked by the title) and
# out-dir/sfx.png (the effects, a tile each). Clipping shows as a bright
# smear over every frequency, a gap as a dark band, a bad seam as a jump
# in the middle of a loop's row.
set -euo pipefail
cd "$(dirname "$0")/.."
sound=${1:-build/content-work/sound}
out=${2:-build/contact-sheets}
[[ -f $sound/list.tsv && -f $sound/summary.tsv ]] || { echo "sound-sheet: no $sound/list.tsv; build first" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

music=() effects=()
while IFS=$'\t' read -r address file; do
  [[ $address == address ]] && continue
  IFS=$'\t' read -r _ seconds seam lufs peak < <(awk -F'\t' -v a="$address" '$1 == a' "$sound/summary.tsv")
  title="$address  ${seconds} s  seam ${seam}  ${lufs} LUFS  ${peak} dBTP"
  png="$work/$(echo "$address" | tr '/' '_').png"
  if [[ $address == Music/* ]]; then
    if [[ $seam == - ]]; then
      sox -V1 "$sound/$file" -n remix - spectrogram -x 1800 -y 257 -z 90 -t "$title" -o "$png"
    else
      sox -V1 "$sound/$file" "$sound/$file" -n remix - spectrogram -x 1800 -y 257 -z 90 \
        -t "$title  (played twice: the seam is in the middle)" -o "$png"
    fi
    music+=("$png")
  else
    sox -V1 "$sound/$file" -n spectrogram -x 520 -y 257 -z 90 -t "$address" -c "${lufs} LUFS ${peak} dBTP" -o "$png"
    effects+=("$png")
  fi
done <"$sound/list.tsv"

convert "${music[@]}" -append "$out/music.png"
montage "${effects[@]}" -tile 4x -geometry +6+6 -background '#202020' "$out/sfx.png"
echo "sound-sheet: ${#music[@]} pieces in $out/music.png, ${#effects[@]} effects in $out/sfx.png"
