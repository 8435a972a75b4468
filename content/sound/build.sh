#!/usr/bin/env bash
# build.sh OUTDIR — renders the app's music and sound effects.
#
# Writes every piece into OUTDIR as Ogg Vorbis (48 kHz; music in stereo,
# effects in mono) and two tables (tab-separated, with a header line):
#   OUTDIR/list.tsv     address, file (relative to OUTDIR)
#   OUTDIR/summary.tsv  address, seconds, seam, lufs, truepeak: the length,
#                       the loop seam error in samples ("-" for a piece that
#                       does not loop), the integrated loudness (LUFS) and
#                       the true peak (dBTP) of the encoded file
# The addresses are those of the "Music" and "Sfx" objects of
# data/config/audio.json; the content builder adds the files to the asset
# catalog and prints the summary.
#
# The music is written in ABC notation (music/*.abc, the effects in
# sfx/effects.abc), turned into MIDI by abc2midi and played by FluidSynth
# with the General MIDI soundfont FluidR3 (Debian's fluid-soundfont-gm), with
# FluidSynth's own reverb and chorus off (their modulation would differ from
# one pass of a loop to the next); SoX adds a plain room, levels and encodes
# (`sox -R` fixes the Ogg stream serial). The same sources give the same
# bytes. A few clicks and whooshes are still made by SoX's synthesiser.
#
# Loops: a tempo whose beat is a whole number of samples, so N bars are an
# exact number of samples; the piece is played three times in a row and the
# middle pass is kept, so its start holds the tails of its own end. The
# seam error counts the samples where that pass differs (at 16 bits) from
# the pass after it: 0 means the loop joins exactly as the synthesiser would
# have played on. A loop starts on its first downbeat.
#
# Loudness (EBU R128, measured with ffmpeg's ebur128): the espeak-ng voice
# clips sit at about -21 LUFS, so the music is levelled 8 LU below them; the
# answer stings sit just under the voice, taps and ticks far below it. Every
# true peak must stay under -1 dBTP, or the build fails.
#
# The output is kept with a hash of its inputs (this folder, the tools'
# versions, the soundfont): nothing changed, nothing is rendered again.
set -euo pipefail
export LC_ALL=C

if [[ $# -ne 1 ]]; then
  echo "usage: $0 OUTDIR" >&2
  exit 2
fi
OUT=$1
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SOUNDFONT=${SPL_SOUNDFONT:-/usr/share/sounds/sf2/FluidR3_GM.sf2}
RATE=48000

die() { echo "build.sh: $*" >&2; exit 1; }
for tool in abc2midi fluidsynth sox soxi ffmpeg; do
  command -v "$tool" >/dev/null || die "$tool is missing (scripts/install-deps.sh installs it)"
done
[[ -f $SOUNDFONT ]] || die "soundfont $SOUNDFONT is missing (Debian package fluid-soundfont-gm)"

mkdir -p "$OUT"
KEY=$({
  cd "$HERE" && find . -type f \( -name '*.abc' -o -name '*.sh' \) | sort | xargs sha256sum
  abc2midi -ver 2>&1 | head -1; fluidsynth --version 2>&1 | head -1; sox --version; ffmpeg -version | head -1
  sha256sum <"$SOUNDFONT"
} | sha256sum | cut -d' ' -f1)
if [[ -f $OUT/inputs.sha256 && $(<"$OUT/inputs.sha256") == "$KEY" && -f $OUT/list.tsv && -f $OUT/summary.tsv ]]; then
  echo "build.sh: sources unchanged, $(($(wc -l <"$OUT/list.tsv") - 1)) pieces in $OUT"
  exit 0
fi
rm -rf "$OUT/music" "$OUT/sfx" "$OUT/list.tsv" "$OUT/summary.tsv" "$OUT/inputs.sha256"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
SOX=(sox -R -V1)
LIST="$OUT/list.tsv"
SUMMARY="$OUT/summary.tsv"
printf 'address\tfile\n' >"$LIST"
printf 'address\tseconds\tseam\tlufs\ttruepeak\n' >"$SUMMARY"

# Levels (LUFS).
MUSIC_LUFS=-29
STING_LUFS=-22  # right and wrong answers, results
FX_LUFS=-26     # the other effects of the screens
TICK_LUFS=-34   # clicks, taps and ticks (measured with 0.4 s of silence after them)
PEAK_LIMIT=-1   # dBTP

calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }

# ------------------------------------------------------------ rendering ----

# bar_samples ABC: samples in one bar (the tune's M: and Q:1/4=BPM fields);
# the beat must be a whole number of samples and of MIDI microseconds.
bar_samples() {
  local m q
  m=$(awk -F: '/^M:/ {print $2; exit}' "$1")
  q=$(awk -F= '/^Q:1\/4=/ {print $2; exit}' "$1")
  [[ $q =~ ^[0-9]+$ && $m =~ ^([0-9]+)/([0-9]+)$ ]] || die "$1: needs M:n/d and Q:1/4=BPM"
  local num=${BASH_REMATCH[1]} den=${BASH_REMATCH[2]}
  (( (RATE * 60) % q == 0 && 60000000 % q == 0 )) || die "$1: at $q bpm a beat is no whole number of samples"
  local quarter=$((RATE * 60 / q))
  (( (quarter * 4 * num) % den == 0 )) || die "$1: a bar is no whole number of samples"
  echo $((quarter * 4 * num / den))
}

# render ABC COPIES WAV [TUNE]: the tune (the first, or number TUNE) with its
# body COPIES times in a row, as 48 kHz stereo float. abc2midi checks the
# whole tune first: its warnings (a bar too long or short, voices of unequal
# length) fail the build. FluidSynth then plays each voice alone and SoX
# adds them up: alone, a voice sounds the same in every pass to the bit,
# while FluidSynth mixing many voices itself rounds differently per pass.
# Reverb and chorus are off (their modulation would differ between passes).
render() {
  local abc=$1 copies=$2 wav=$3 tune=${4:-} one="$WORK/render_tune.abc" log
  if [[ -n $tune ]]; then
    awk -v x="$tune" '/^X:/ { on = ($0 == "X:" x) } on' "$abc" >"$one"
  else
    cp "$abc" "$one"
  fi
  [[ -s $one ]] || die "$abc: no tune $tune"
  log=$(abc2midi "$one" -o "$WORK/render_check.mid" 2>&1) || die "$abc: abc2midi failed: $log"
  if grep -qiE 'warning|error' <<<"$log"; then die "$abc: $(grep -iE 'warning|error' <<<"$log" | head -3)"; fi

  local voices v parts=() pids=()
  voices=$(awk 'head { if (/^K:/) head = 0; next } /^V:/ { split(substr($1, 3), id, " "); if (!(id[1] in seen)) {
    seen[id[1]] = 1; print id[1] } }' head=1 "$one")
  [[ -n $voices ]] || voices=-
  for v in $voices; do
    # The header, then this voice's lines (as voice 1), COPIES times; the
    # voices play side by side.
    awk -v keep="$v" -v n="$copies" '
      head { print; if (/^K:/) head = 0; next }
      /^V:/ { split(substr($1, 3), id, " "); cur = id[1]; if (cur == keep) sub(/^V:[^ ]+/, "V:1") }
      keep == "-" || cur == keep { body[++nb] = $0 }
      END { for (r = 0; r < n; r++) for (i = 1; i <= nb; i++) print body[i] }' head=1 "$one" >"$WORK/render_$v.abc"
    {
      abc2midi "$WORK/render_$v.abc" -o "$WORK/render_$v.mid" &&
        fluidsynth -q -n -i -R 0 -C 0 -g 0.5 -r "$RATE" -o synth.cpu-cores=1 -o synth.dynamic-sample-loading=1 \
          -O float -T wav -F "$WORK/render_$v.wav" "$SOUNDFONT" "$WORK/render_$v.mid"
    } >/dev/null 2>&1 &
    pids+=($!)
    parts+=(-v 1 "$WORK/render_$v.wav")
  done
  for v in "${pids[@]}"; do wait "$v" || die "$abc: abc2midi or fluidsynth failed on a voice"; done
  if ((${#parts[@]} == 3)); then
    "${SOX[@]}" "${parts[2]}" -e floating-point -b 32 "$wav"
  else
    "${SOX[@]}" -m "${parts[@]}" -e floating-point -b 32 "$wav"
  fi
}

# room IN OUT: a small warm room (SoX's reverb has no randomness).
room() { "${SOX[@]}" "$1" "$2" reverb 40 60 55 80 8 -7; }

# ----------------------------------------------------------- measuring ----

# loudness FILE: "LUFS TRUEPEAK" (EBU R128 integrated loudness, true peak).
loudness() {
  ffmpeg -nostdin -nostats -hide_banner -i "$1" -af ebur128=peak=true -f null - 2>&1 |
    awk '/I:/ {i = $2} /Peak:/ {p = $2} END {print i, p}'
}

# seam_error A B: sample frames in which A and B differ by 4 steps of 16
# bits (-78 dBFS) or more. FluidSynth is exact for each voice alone, but
# sums many voices in an order that varies from pass to pass, which leaves
# differences far below that (about -90 dBFS) and no audible seam.
seam_error() {
  "${SOX[@]}" -m -v 0.125 "$1" -v -0.125 "$2" -t s16 -D "$WORK/seam.raw"
  local ch; ch=$(soxi -V1 -c "$1")
  { cmp -l "$WORK/seam.raw" <(head -c "$(stat -c %s "$WORK/seam.raw")" /dev/zero) || true; } |
    awk -v size=$((2 * ch)) '{ f = int(($1 - 1) / size); if (f != last) { n++; last = f } } END { print n + 0 }'
}

# gain_for IN LUFS [PAD]: the gain (dB) that brings IN to the loudness
# LUFS, measured with PAD seconds of silence after it (short effects).
gain_for() {
  local measured=$1 now
  if [[ ${3:-0} != 0 ]]; then
    measured="$WORK/level_pad.wav"
    "${SOX[@]}" "$1" "$measured" pad 0 "$3"
  fi
  now=$(loudness "$measured" | cut -d' ' -f1)
  [[ $now =~ ^-?[0-9.]+$ && $now != -70.0 ]] || die "$1: no loudness to measure"
  calc "$2 - ($now)"
}

# level IN OUT LUFS [PAD]: IN scaled to the loudness LUFS (see gain_for).
# For a sound shorter than the meter's 400 ms blocks the gating moves with
# the gain, so the gain is corrected until the result measures right.
level() {
  local g r i
  g=$(gain_for "$1" "$3" "${4:-0}")
  for i in 1 2 3 4; do
    "${SOX[@]}" "$1" "$2" gain "$g"
    r=$(gain_for "$2" "$3" "${4:-0}")
    awk "BEGIN { exit !($r < 0.15 && $r > -0.15) }" && break
    g=$(calc "$g + $r")
  done
}

# encode IN ADDRESS FILE SEAM [PAD]: writes OUT/FILE, lists it and adds its
# line to the summary (loudness measured as level measured it).
encode() {
  local in=$1 address=$2 file=$3 seam=$4 pad=${5:-0} measured m
  mkdir -p "$(dirname "$OUT/$file")"
  "${SOX[@]}" "$in" -C 5 "$OUT/$file"
  measured="$OUT/$file"
  if [[ $pad != 0 ]]; then
    measured="$WORK/encoded_pad.wav"
    "${SOX[@]}" "$OUT/$file" "$measured" pad 0 "$pad"
  fi
  read -r lufs peak <<<"$(loudness "$measured")"
  # The true peak of the decoded file, not of what went into the encoder.
  awk "BEGIN { exit !($peak < $PEAK_LIMIT) }" || die "$file: true peak $peak dBTP is not below $PEAK_LIMIT dBTP"
  printf '%s\t%s\n' "$address" "$file" >>"$LIST"
  printf '%s\t%.3f\t%s\t%s\t%s\n' "$address" "$(calc "$(soxi -V1 -s "$OUT/$file") / $RATE")" "$seam" "$lufs" "$peak" \
    >>"$SUMMARY"
}

# ------------------------------------------------------------- pieces ----

# loop ADDRESS ABC BARS FILE: a seamless loop of the tune's BARS bars.
loop() {
  local address=$1 abc=$HERE/$2 bars=$3 file=$4 n seam
  n=$(bar_samples "$abc")
  n=$((n * bars))
  render "$abc" 3 "$WORK/loop_dry.wav"
  (($(soxi -V1 -s "$WORK/loop_dry.wav") >= 3 * n)) || die "$2 is shorter than $bars bars"
  room "$WORK/loop_dry.wav" "$WORK/loop_wet.wav"
  "${SOX[@]}" "$WORK/loop_wet.wav" "$WORK/loop_2.wav" trim "${n}s" "${n}s"
  "${SOX[@]}" "$WORK/loop_wet.wav" "$WORK/loop_3.wav" trim "$((2 * n))s" "${n}s"
  local g
  g=$(gain_for "$WORK/loop_2.wav" "$MUSIC_LUFS")
  "${SOX[@]}" "$WORK/loop_2.wav" "$WORK/loop_level.wav" gain "$g"
  "${SOX[@]}" "$WORK/loop_3.wav" "$WORK/loop_next.wav" gain "$g"
  seam=$(seam_error "$WORK/loop_level.wav" "$WORK/loop_next.wav")
  [[ $seam == 0 ]] || die "$2: the loop's seam is off in $seam samples"
  encode "$WORK/loop_level.wav" "$address" "$file" "$seam"
  local got; got=$(soxi -V1 -s "$OUT/$file")
  [[ $got == "$n" ]] || die "$file is $got samples long, not $n: the loop would not close"
}

# piece ADDRESS ABC BARS FILE: a piece that leads into a loop: exactly its
# bars long (the loop starts on the next downbeat), faded in its last 30 ms.
piece() {
  local address=$1 abc=$HERE/$2 bars=$3 file=$4 n
  n=$(bar_samples "$abc")
  n=$((n * bars))
  render "$abc" 1 "$WORK/piece_dry.wav"
  room "$WORK/piece_dry.wav" "$WORK/piece_wet.wav"
  "${SOX[@]}" "$WORK/piece_wet.wav" "$WORK/piece_cut.wav" trim 0 "${n}s" fade q 0 "${n}s" 0.03
  level "$WORK/piece_cut.wav" "$WORK/piece_level.wav" "$MUSIC_LUFS"
  encode "$WORK/piece_level.wav" "$address" "$file" -
}

# sting ADDRESS ABC TUNE SECONDS LUFS FILE [mono]: a one-off of SECONDS
# (ringing out, faded in its last quarter second).
sting() {
  local address=$1 abc=$HERE/$2 tune=$3 seconds=$4 lufs=$5 file=$6 channels=${7:-stereo} pad=0
  render "$abc" 1 "$WORK/sting_dry.wav" "$tune"
  room "$WORK/sting_dry.wav" "$WORK/sting_wet.wav"
  local remix=()
  [[ $channels == mono ]] && remix=(remix -)
  "${SOX[@]}" "$WORK/sting_wet.wav" "$WORK/sting_cut.wav" "${remix[@]}" pad 0 "$seconds" trim 0 "$seconds" \
    fade q 0 "$seconds" "$(calc "$seconds < 1 ? $seconds / 4 : 0.25")"
  if awk "BEGIN { exit !($seconds < 0.4) }"; then pad=0.4; fi
  level "$WORK/sting_cut.wav" "$WORK/sting_level.wav" "$lufs" "$pad"
  encode "$WORK/sting_level.wav" "$address" "$file" - "$pad"
}

# fx ADDRESS TUNE SECONDS LUFS FILE: effect TUNE of sfx/effects.abc, mono.
fx() { sting "$1" sfx/effects.abc "$2" "$3" "$4" "$5" mono; }

# soxfx ADDRESS LUFS FILE SOX-ARGS...: an effect from SoX's synthesiser
# (arguments after `sox -n`), mono, measured with 0.4 s of silence after it.
soxfx() {
  local address=$1 lufs=$2 file=$3
  shift 3
  "${SOX[@]}" -n -r "$RATE" -c 1 -e floating-point -b 32 "$WORK/soxfx.wav" "$@"
  level "$WORK/soxfx.wav" "$WORK/soxfx_level.wav" "$lufs" 0.4
  encode "$WORK/soxfx_level.wav" "$address" "$file" - 0.4
}

# -------------------------------------------------------------- music ----
# What each piece is stands at the top of its source.
piece Music/MainIntro music/main_intro.abc 4 music/main_intro.ogg
loop Music/MainLoop music/main_loop.abc 32 music/main_loop.ogg
sting Music/Break music/break.abc 1 2.5 "$MUSIC_LUFS" music/break.ogg
loop Music/PreGame/01 music/pregame_1.abc 20 music/pregame_1.ogg
loop Music/PreGame/02 music/pregame_2.abc 24 music/pregame_2.ogg
loop Music/PreGame/03 music/pregame_3.abc 16 music/pregame_3.ogg
loop Music/InGame/01 music/ingame_1.abc 16 music/ingame_1.ogg
loop Music/InGame/02 music/ingame_2.abc 32 music/ingame_2.ogg
loop Music/InGame/03 music/ingame_3.abc 12 music/ingame_3.ogg

# ------------------------------------------------------ sound effects ----
# From the soundfont (tune numbers of sfx/effects.abc, which says what each is).
fx Sfx/Solution/Correct/01 1 1.2 "$STING_LUFS" sfx/correct_1.ogg
fx Sfx/Solution/Correct/02 2 1.2 "$STING_LUFS" sfx/correct_2.ogg
fx Sfx/Solution/Correct/03 3 1.2 "$STING_LUFS" sfx/correct_3.ogg
fx Sfx/Solution/Incorrect/01 4 1.2 "$STING_LUFS" sfx/incorrect_1.ogg
fx Sfx/Solution/Incorrect/02 5 1.2 "$STING_LUFS" sfx/incorrect_2.ogg
fx Sfx/Solution/Incorrect/03 6 1.2 "$STING_LUFS" sfx/incorrect_3.ogg
fx Sfx/Result/Positive 7 1.0 "$STING_LUFS" sfx/result_positive.ogg
fx Sfx/Result/Negative 8 1.2 "$STING_LUFS" sfx/result_negative.ogg
fx Sfx/Result/Victory 9 3.5 "$STING_LUFS" sfx/result_victory.ogg
fx Sfx/PlayerToggle/Click 10 0.3 "$TICK_LUFS" sfx/toggle_click.ogg
fx Sfx/Marker/Drop 11 0.35 "$FX_LUFS" sfx/drop.ogg
fx Sfx/PinIt/Pin 12 0.35 "$FX_LUFS" sfx/pin.ogg
fx Sfx/OrderIt/Drop 13 0.25 "$TICK_LUFS" sfx/orderit_drop.ogg
fx Sfx/OrderIt/Correct 14 0.6 "$FX_LUFS" sfx/orderit_correct.ogg
fx Sfx/OrderIt/Incorrect 15 0.5 "$FX_LUFS" sfx/orderit_incorrect.ogg
fx Sfx/ScoreBar/Correct 16 0.5 "$FX_LUFS" sfx/scorebar_correct.ogg
fx Sfx/ScoreBar/Incorrect 17 0.5 "$FX_LUFS" sfx/scorebar_incorrect.ogg
fx Sfx/Joker/Show 18 1.0 "$FX_LUFS" sfx/joker_show.ogg
fx Sfx/Joker/Hide 19 1.0 "$FX_LUFS" sfx/joker_hide.ogg

# From SoX: a button click, a tap and the slider's tick are cleaner as plain
# clicks than as any instrument; the pop of a player leaving and the task
# panel's whooshes are a sliding pitch and filtered noise, which no
# instrument of the soundfont plays.
soxfx Sfx/Click/Button "$TICK_LUFS" sfx/click.ogg synth 0.012 sine 2200 sine mix 1400 fade q 0.0005 0.012 0.009
soxfx Sfx/Click/Tap "$TICK_LUFS" sfx/tap.ogg synth 0.02 sine 1300 fade q 0.0005 0.02 0.016
soxfx Sfx/EstimateIt/Tick "$TICK_LUFS" sfx/slider_tick.ogg synth 0.006 sine 2600 fade q 0.0003 0.006 0.004
soxfx Sfx/PlayerToggle/Disappear "$FX_LUFS" sfx/toggle_disappear.ogg synth 0.14 sine 1300/280 fade h 0.002 0.14 0.09
soxfx Sfx/Task/Expand "$FX_LUFS" sfx/expand.ogg \
  synth 0.22 pinknoise sine mix 280/820 bandpass 1200 1.5q fade h 0.08 0.22 0.12
soxfx Sfx/Task/Collapse "$FX_LUFS" sfx/collapse.ogg \
  synth 0.22 pinknoise sine mix 820/280 bandpass 1200 1.5q fade h 0.08 0.22 0.12

echo "$KEY" >"$OUT/inputs.sha256"
echo "build.sh: $(($(wc -l <"$LIST") - 1)) pieces in $OUT"
