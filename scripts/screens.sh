#!/usr/bin/env bash
# Builds, runs every test binary under build/tests headless with
# SPL_SCREENS=<out-dir> (tests that call Screenshot write their screens
# there) and lays the pictures out on <out-dir>/contact-sheet.png, each
# labelled with its file name.
#
#   bash scripts/screens.sh [out-dir]        default: build/screens/issue11
#
# The PNGs left in <out-dir> by an earlier run are removed first, so the sheet
# shows this run only. Slow (every test runs), so it is not part of CTest.
# Exit status 1 when a test binary fails or no screen was written; the sheet
# is made anyway.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${SPL_BUILD_DIR:-build}
out=${1:-$build_dir/screens/issue11}
jobs=${SPL_JOBS:-$(nproc)}

command -v montage >/dev/null || { echo "screens: montage is missing (bash scripts/install-deps.sh installs imagemagick)" >&2; exit 1; }
bash scripts/build.sh

mkdir -p "$out"
out=$(cd "$out" && pwd)
find "$out" -maxdepth 1 -name '*.png' -delete

# Headless, as in CI: no window and no sound card.
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen SPL_SCREENS="$out"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
status=0
# The binaries run side by side (as under CTest); each one's output goes to a
# log that is shown only when it fails.
mapfile -t binaries < <(find "$build_dir/tests" -maxdepth 1 -type f -name 'test_*' -perm -u+x | sort)
printf '%s\n' "${binaries[@]}" | xargs -P "$jobs" -I{} sh -c \
  'cd "$1" && "$2" >"$3/$(basename "$2").log" 2>&1 || echo "$(basename "$2")" >>"$3/failed"' \
  sh "$build_dir" "$(pwd)/{}" "$logs"
if [ -f "$logs/failed" ]; then
  status=1
  while read -r name; do
    echo "screens: $name failed:" >&2
    tail -n 40 "$logs/$name.log" >&2
  done <"$logs/failed"
fi

mapfile -t shots < <(find "$out" -maxdepth 1 -name '*.png' ! -name contact-sheet.png | sort)
if [ ${#shots[@]} -eq 0 ]; then
  echo "screens: no test wrote a screen into $out" >&2
  exit 1
fi
# Small tiles (270 px wide, portrait), the file name under each.
montage -font DejaVu-Sans -pointsize 16 -label '%t' "${shots[@]}" \
  -tile 6x -geometry 270x480+10+10 -background '#F4E6D0' -depth 8 "$out/contact-sheet.png"
echo "screens: ${#shots[@]} screens in $out, sheet $out/contact-sheet.png:"
for s in "${shots[@]}"; do echo "  $(basename "$s")"; done
exit $status
