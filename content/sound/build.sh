#!/usr/bin/env bash
# build.sh OUTDIR — synthesises the app's music and sound effects with sox.
#
# Writes every piece into OUTDIR as Ogg Vorbis (48 kHz; music in stereo,
# effects in mono) and OUTDIR/list.tsv, a table with the header line
# "address<TAB>file" and one line per piece:
#   address<TAB>file        (file relative to OUTDIR)
# The addresses are those of the "Music" and "Sfx" objects of
# data/config/audio.json. The content builder runs this script and adds the
# files to the asset catalog.
#
# Everything is made from sox's synthesiser (self-made, see LICENSE.md).
# `sox -R` fixes the random seed (noise, the Ogg stream serial), so the same
# script gives the same bytes every time. Music is written on a grid of
# whole samples (a tempo whose beat is a whole number of samples at 48 kHz),
# so a loop is exactly its bars long; each loop is rendered three times in a
# row through the reverb and the middle copy is kept, so its end flows into
# its start without a seam. The script checks every loop's length.
set -euo pipefail
export LC_ALL=C

if [[ $# -ne 1 ]]; then
  echo "usage: $0 OUTDIR" >&2
  exit 2
fi
OUT=$1
mkdir -p "$OUT"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/n"

RATE=48000
SOX=(sox -R -V1)
FLOAT=(-r "$RATE" -c 1 -e floating-point -b 32)
LIST="$OUT/list.tsv"
printf 'address\tfile\n' >"$LIST"

# ---------------------------------------------------------------- notes ----

# semi NOTE: semitones from A4 (C4 -> -9, F#5 -> 9, Bb3 -> -11).
semi() {
  local l=${1:0:1} rest=${1:1} acc=0 base
  case $l in
    C) base=-9 ;; D) base=-7 ;; E) base=-5 ;; F) base=-4 ;;
    G) base=-2 ;; A) base=0 ;; B) base=2 ;;
    *) echo "bad note $1" >&2; exit 1 ;;
  esac
  case $rest in
    \#*) acc=1; rest=${rest:1} ;;
    b*) acc=-1; rest=${rest:1} ;;
  esac
  echo $((base + acc + (rest - 4) * 12))
}

# tones TYPE NOTES: synth arguments for one or more notes ("C4+E4+G4").
tones() {
  local type=$1 first=1 n out=()
  IFS=+ read -ra ns <<<"$2"
  for n in "${ns[@]}"; do
    if ((first)); then out+=("$type" "%$(semi "$n")"); first=0
    else out+=("$type" mix "%$(semi "$n")"); fi
  done
  echo "${out[@]}"
}

# Every instrument writes exactly N samples (mono, float) of NOTES to FILE:
#   inst_NAME FILE N NOTES
# calc EXPR: floating-point arithmetic (awk, fixed six decimals).
calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }
secs() { calc "$1 / $RATE"; }
min() { (($1 < $2)) && echo "$1" || echo "$2"; }

inst_pluck() {  # plucked string: arpeggios, pizzicato
  "${SOX[@]}" -n "${FLOAT[@]}" "$1" synth "$2s" $(tones pluck "$3") vol 0.7 fade q 0.002 "$2s" 0.03
}
inst_bell() {  # a soft bell: the tone and its octave, decaying
  local d; d=$(min "$2" 43200)
  "${SOX[@]}" -n "${FLOAT[@]}" "$1" synth "${d}s" $(tones sine "$3") sine mix "%$(($(semi "${3%%+*}") + 12))" \
    vol 0.5 fade l 0.003 "${d}s" "$(secs $((d * 9 / 10)))" pad 0 "$(($2 - d))s"
}
inst_lead() {  # a mellow lead: a triangle with a little vibrato
  "${SOX[@]}" -n "${FLOAT[@]}" "$1" synth "$2s" $(tones triangle "$3") vol 0.5 \
    tremolo 5 15 fade h 0.01 "$2s" 0.06
}
inst_pad() {  # sustained chords: two detuned triangles, slow in and out
  local lo="" n
  IFS=+ read -ra ns <<<"$3"
  "${SOX[@]}" -n "${FLOAT[@]}" "$1" synth "$2s" $(tones triangle "$3") vol 0.6 lowpass 1800 \
    fade h 0.08 "$2s" 0.25
}
inst_bass() {  # round bass: a sine with a touch of triangle
  "${SOX[@]}" -n "${FLOAT[@]}" "$1" synth "$2s" sine "%$(semi "$3")" triangle mix "%$(semi "$3")" \
    vol 0.9 lowpass 900 fade q 0.004 "$2s" 0.04
}
inst_kick() {
  local d; d=$(min "$2" 8400)
  "${SOX[@]}" -n "${FLOAT[@]}" "$1" synth "${d}s" sine 150/42 vol 0.95 fade q 0.001 "${d}s" "$(secs $((d * 8 / 10)))" \
    pad 0 "$(($2 - d))s"
}
inst_snare() {  # a clap-like snare: noise through a band, short
  local d; d=$(min "$2" 7200)
  "${SOX[@]}" -n "${FLOAT[@]}" "$1" synth "${d}s" whitenoise sine mix 190 vol 0.5 bandpass 1700 0.9q \
    fade p 0.001 "${d}s" "$(secs $((d * 9 / 10)))" pad 0 "$(($2 - d))s"
}
inst_hat() {
  local d; d=$(min "$2" 2200)
  "${SOX[@]}" -n "${FLOAT[@]}" "$1" synth "${d}s" whitenoise vol 0.25 highpass 7500 \
    fade p 0.0005 "${d}s" "$(secs $((d * 9 / 10)))" pad 0 "$(($2 - d))s"
}
inst_shaker() {
  local d; d=$(min "$2" 3000)
  "${SOX[@]}" -n "${FLOAT[@]}" "$1" synth "${d}s" pinknoise vol 0.25 highpass 4000 \
    fade h "$(secs $((d / 3)))" "${d}s" "$(secs $((d * 2 / 3)))" pad 0 "$(($2 - d))s"
}
inst_block() {  # a wood block: a short high tick
  local d; d=$(min "$2" 2400)
  "${SOX[@]}" -n "${FLOAT[@]}" "$1" synth "${d}s" sine "%$(semi "$3")" sine mix "%$(($(semi "$3") + 19))" \
    vol 0.6 fade p 0.0005 "${d}s" "$(secs $((d * 9 / 10)))" pad 0 "$(($2 - d))s"
}
inst_crash() {
  local d; d=$(min "$2" 72000)
  "${SOX[@]}" -n "${FLOAT[@]}" "$1" synth "${d}s" whitenoise vol 0.22 highpass 5000 \
    fade l 0.002 "${d}s" "$(secs $((d * 95 / 100)))" pad 0 "$(($2 - d))s"
}
rest() { "${SOX[@]}" -n "${FLOAT[@]}" "$1" trim 0 "$2s"; }

# track OUT INSTRUMENT UNIT TOKENS...: a line of notes on a grid of UNIT
# samples. A token is NOTES*STEPS ("C4+E4+G4*16", "G3*2"; one step without
# "*"), or ".*STEPS" for a rest. Drums ignore the note name ("x*2").
track() {
  local out=$1 inst=$2 unit=$3 tok notes steps n file files=()
  shift 3
  for tok in "$@"; do
    if [[ $tok == *"*"* ]]; then notes=${tok%\**}; steps=${tok##*\*}; else notes=$tok; steps=1; fi
    n=$((steps * unit))
    if [[ $notes == . ]]; then
      file="$WORK/n/rest_$n.wav"
      [[ -f $file ]] || rest "$file" "$n"
    else
      file="$WORK/n/${inst}_${notes//+/_}_$n.wav"
      file=${file//#/s}
      [[ -f $file ]] || "inst_$inst" "$file" "$n" "$notes"
    fi
    files+=("$file")
  done
  "${SOX[@]}" "${files[@]}" "$out"
}

# bars N PATTERN: the pattern N times (for drum lines).
bars() {
  local i out=()
  for ((i = 0; i < $1; i++)); do out+=($2); done
  echo "${out[@]}"
}

# mix OUT FILE:GAIN:PAN ...: stereo mix; PAN from -1 (left) to 1 (right).
mix() {
  local out=$1 input f g p l r i=0 parts=()
  shift
  for input in "$@"; do
    IFS=: read -r f g p <<<"$input"
    l=$(calc "$g * (1 - ($p)) / 2 * 1.4142")
    r=$(calc "$g * (1 + ($p)) / 2 * 1.4142")
    "${SOX[@]}" "$f" -c 2 "$WORK/part$i.wav" remix "1v$l" "1v$r"
    parts+=(-v 1 "$WORK/part$i.wav")
    i=$((i + 1))
  done
  "${SOX[@]}" -m "${parts[@]}" "$out"
}

# length FILE: samples.
length() { soxi -s "$1"; }

# level IN OUT RMS_DB: scales IN so that its RMS level is RMS_DB (peaks
# kept below -1 dBFS).
level() {
  local rms peak g
  rms=$(sox "$1" -n stats 2>&1 | awk '/^RMS lev dB/ {print $4}')
  peak=$(sox "$1" -n stats 2>&1 | awk '/^Pk lev dB/ {print $4}')
  g=$(calc "($3 - ($rms) < -1 - ($peak)) ? $3 - ($rms) : -1 - ($peak)")
  "${SOX[@]}" "$1" "$2" gain "$g"
}

# encode IN ADDRESS FILE: writes OUT/FILE (Ogg Vorbis) and lists it.
encode() {
  mkdir -p "$(dirname "$OUT/$3")"
  "${SOX[@]}" "$1" -C 5 "$OUT/$3"
  printf '%s\t%s\n' "$2" "$3" >>"$LIST"
}

# loop MIX ADDRESS FILE RMS: a seamless loop of MIX.
loop() {
  local n tri
  n=$(length "$1")
  tri="$WORK/tri.wav"
  "${SOX[@]}" "$1" "$1" "$1" "$tri" reverb 35 50 70 60 0 -4
  "${SOX[@]}" "$tri" "$WORK/one.wav" trim "${n}s" "${n}s"
  level "$WORK/one.wav" "$WORK/levelled.wav" "$4"
  encode "$WORK/levelled.wav" "$2" "$3"
  local got
  got=$(length "$OUT/$3")
  if [[ $got != "$n" ]]; then
    echo "build.sh: $3 is $got samples long, not $n: the loop would not close" >&2
    exit 1
  fi
}

# piece MIX ADDRESS FILE RMS: a one-off piece with a reverb tail of TAIL s.
piece() {
  local n tail=${5:-0}
  n=$(length "$1")
  "${SOX[@]}" "$1" "$WORK/wet.wav" pad 0 "$tail" reverb 30 50 60 60 0 -4
  "${SOX[@]}" "$WORK/wet.wav" "$WORK/cut.wav" fade q 0 "$(awk "BEGIN { printf \"%d\", $n + $tail * $RATE }")s" 0.02
  level "$WORK/cut.wav" "$WORK/levelled.wav" "$4"
  encode "$WORK/levelled.wav" "$2" "$3"
}

# ---------------------------------------------------------------- music ----
# Levels: the music sits under the voice, the in-game loops lowest.
MAIN_RMS=-25
PRE_RMS=-26
IN_RMS=-29
BREAK_RMS=-22

# Main theme: C major, 120 bpm (a beat is 24000 samples), sixteenth notes.
U=6000
arp() {  # arp ROOT THIRD FIFTH OCTAVE: one bar of eighths
  echo "$1*2 $2*2 $3*2 $4*2 $3*2 $2*2 $1*2 $3*2"
}
track "$WORK/m_pad.wav" pad $U \
  C4+E4+G4*16 B3+D4+G4*16 C4+E4+A4*16 C4+F4+A4*16 C4+E4+G4*16 B3+D4+G4*16 C4+F4+A4*16 B3+D4+G4*16
track "$WORK/m_arp.wav" pluck $U \
  $(arp C5 E5 G5 C6) $(arp G4 B4 D5 G5) $(arp A4 C5 E5 A5) $(arp F4 A4 C5 F5) \
  $(arp C5 E5 G5 C6) $(arp G4 B4 D5 G5) $(arp F4 A4 C5 F5) $(arp G4 B4 D5 G5)
bassbar() { echo "$1*3 .*1 $1*2 $1*2 $2*3 .*1 $1*2 $2*2"; }
track "$WORK/m_bass.wav" bass $U \
  $(bassbar C2 G2) $(bassbar G2 D3) $(bassbar A2 E3) $(bassbar F2 C3) \
  $(bassbar C2 G2) $(bassbar G2 D3) $(bassbar F2 C3) $(bassbar G2 D3)
track "$WORK/m_lead.wav" lead $U \
  E5*4 G5*4 C6*4 G5*4   D5*4 G5*4 B5*6 .*2 \
  C6*4 B5*2 A5*2 E5*4 A5*4   F5*4 A5*4 C6*6 .*2 \
  E5*2 F5*2 G5*4 E5*4 C5*4   D5*4 B4*4 D5*4 G5*4 \
  A5*4 G5*4 F5*4 A5*4   G5*8 D5*4 B4*4
track "$WORK/m_kick.wav" kick $U $(bars 8 "x*6 x*2 x*8")
track "$WORK/m_snare.wav" snare $U $(bars 8 ".*4 x*8 x*4")
track "$WORK/m_hat.wav" hat $U $(bars 32 ".*2 x*2")
mix "$WORK/main_loop.wav" "$WORK/m_pad.wav:0.35:0" "$WORK/m_arp.wav:0.45:0.4" "$WORK/m_bass.wav:0.8:0" \
  "$WORK/m_lead.wav:0.4:-0.25" "$WORK/m_kick.wav:0.8:0" "$WORK/m_snare.wav:0.45:0.1" "$WORK/m_hat.wav:0.35:-0.4"
loop "$WORK/main_loop.wav" Music/MainLoop music/main_loop.ogg $MAIN_RMS

# Main intro: two bars that climb into the theme's first downbeat.
track "$WORK/i_pad.wav" pad $U C4+F4+A4*16 B3+D4+G4*16
track "$WORK/i_arp.wav" pluck $U \
  F4 A4 C5 F5 A5 C6 A5 F5 C5 F5 A5 C6 F6 C6 A5 F5 \
  G4 B4 D5 G5 B5 D6 G6*2 D6*2 B5*2 G5*2 D5*2
track "$WORK/i_bass.wav" bass $U F2*8 F2*4 F2*4 G2*8 G2*4 G2*4
track "$WORK/i_drums.wav" snare $U .*16 .*8 x*2 x*2 x x x x
track "$WORK/i_kick.wav" kick $U x*8 .*8 x*8 x*4 x*4
mix "$WORK/main_intro.wav" "$WORK/i_pad.wav:0.4:0" "$WORK/i_arp.wav:0.5:0.3" "$WORK/i_bass.wav:0.8:0" \
  "$WORK/i_drums.wav:0.5:0.1" "$WORK/i_kick.wav:0.7:0"
piece "$WORK/main_intro.wav" Music/MainIntro music/main_intro.ogg $MAIN_RMS

# Break sting: a pick-up and a bright chord (1.5 s).
track "$WORK/b_arp.wav" pluck $U G4 B4 D5 C5+E5+G5+C6*9
track "$WORK/b_bell.wav" bell $U .*3 C6+E6*9
track "$WORK/b_bass.wav" bass $U .*3 C2*9
track "$WORK/b_crash.wav" crash $U .*3 x*9
track "$WORK/b_kick.wav" kick $U .*3 x*9
mix "$WORK/break.wav" "$WORK/b_arp.wav:0.6:0.2" "$WORK/b_bell.wav:0.4:-0.2" "$WORK/b_bass.wav:0.8:0" \
  "$WORK/b_crash.wav:0.4:0.3" "$WORK/b_kick.wav:0.8:0"
piece "$WORK/break.wav" Music/Break music/break.ogg $BREAK_RMS

# Pre-game 1: A minor into C, 100 bpm (a beat is 28800 samples), pulsing
# eighth-note bass and ticking hats: something is about to begin.
U=7200
track "$WORK/p1_pad.wav" pad $U A3+C4+E4*16 F3+A3+C4*16 C4+E4+G4*16 G3+B3+D4*16
p1bass() { echo "$1*2 $1*2 $1*2 $1*2 $1*2 $1*2 $2*2 $1*2"; }
track "$WORK/p1_bass.wav" bass $U $(p1bass A2 E3) $(p1bass F2 C3) $(p1bass C2 G2) $(p1bass G2 D3)
track "$WORK/p1_bell.wav" bell $U \
  E5*4 .*2 A5*2 C6*4 B5*4   A5*4 .*2 F5*2 C6*8 \
  G5*4 .*2 E5*2 G5*4 C6*4   B5*4 A5*4 G5*4 D5*4
track "$WORK/p1_kick.wav" kick $U $(bars 4 "x*4 x*4 x*4 x*4")
track "$WORK/p1_hat.wav" hat $U $(bars 16 ".*2 x x")
track "$WORK/p1_snare.wav" snare $U $(bars 4 ".*4 x*4 .*4 x*4")
mix "$WORK/pre1.wav" "$WORK/p1_pad.wav:0.4:0" "$WORK/p1_bass.wav:0.8:0" "$WORK/p1_bell.wav:0.4:0.3" \
  "$WORK/p1_kick.wav:0.7:0" "$WORK/p1_hat.wav:0.35:-0.3" "$WORK/p1_snare.wav:0.35:0.1"
loop "$WORK/pre1.wav" Music/PreGame/01 music/pregame_1.ogg $PRE_RMS

# Pre-game 2: D major, 125 bpm (a beat is 23040 samples), bright plucks.
U=5760
p2arp() { echo "$1 $2 $3 $2 $1 $2 $3 $4 $1 $2 $3 $2 $4 $3 $2 $3"; }
track "$WORK/p2_arp.wav" pluck $U \
  $(p2arp D5 F#5 A5 D6) $(p2arp B4 D5 F#5 B5) $(p2arp G4 B4 D5 G5) $(p2arp A4 C#5 E5 A5)
track "$WORK/p2_pad.wav" pad $U D4+F#4+A4*16 B3+D4+F#4*16 B3+D4+G4*16 C#4+E4+A4*16
track "$WORK/p2_bass.wav" bass $U D2*4 D3*2 D2*2 .*2 D2*2 A2*4  B2*4 B2*2 F#2*2 .*2 B2*2 A2*4 \
  G2*4 G2*2 D3*2 .*2 G2*2 B2*4  A2*4 A2*2 E2*2 .*2 A2*2 C#3*4
track "$WORK/p2_kick.wav" kick $U $(bars 4 "x*4 x*4 x*4 x*2 x*2")
track "$WORK/p2_snare.wav" snare $U $(bars 4 ".*4 x*4 .*4 x*4")
track "$WORK/p2_shaker.wav" shaker $U $(bars 64 "x")
mix "$WORK/pre2.wav" "$WORK/p2_arp.wav:0.45:0.35" "$WORK/p2_pad.wav:0.35:-0.1" "$WORK/p2_bass.wav:0.8:0" \
  "$WORK/p2_kick.wav:0.75:0" "$WORK/p2_snare.wav:0.4:0" "$WORK/p2_shaker.wav:0.3:-0.4"
loop "$WORK/pre2.wav" Music/PreGame/02 music/pregame_2.ogg $PRE_RMS

# In-game 1: thinking music in F, 96 bpm (a beat is 30000 samples): soft
# chords, pizzicato on the off-beats, a wood-block clock.
U=7500
track "$WORK/g1_pad.wav" pad $U A3+C4+F4*16 A3+D4+F4*16 Bb3+D4+F4*16 Bb3+C4+E4*16 \
  A3+C4+F4*16 A3+D4+F4*16 Bb3+D4+G4*16 Bb3+C4+E4*16
pizz() { echo ".*2 $1*2 .*2 $2*2 .*2 $1*2 .*2 $3*2"; }
track "$WORK/g1_pizz.wav" pluck $U $(pizz F4 A4 C5) $(pizz D4 F4 A4) $(pizz Bb3 D4 F4) $(pizz C4 E4 G4) \
  $(pizz F4 A4 C5) $(pizz D4 F4 A4) $(pizz G4 Bb4 D5) $(pizz C4 E4 G4)
track "$WORK/g1_bass.wav" bass $U F2*6 .*2 C3*8  D2*6 .*2 A2*8  Bb1*6 .*2 F2*8  C2*6 .*2 G2*8 \
  F2*6 .*2 C3*8  D2*6 .*2 A2*8  G2*6 .*2 D3*8  C2*6 .*2 E2*8
track "$WORK/g1_block.wav" block $U $(bars 16 "E6*2 B5*2")
mix "$WORK/in1.wav" "$WORK/g1_pad.wav:0.4:0" "$WORK/g1_pizz.wav:0.5:0.3" "$WORK/g1_bass.wav:0.7:0" \
  "$WORK/g1_block.wav:0.25:-0.4"
loop "$WORK/in1.wav" Music/InGame/01 music/ingame_1.ogg $IN_RMS

# In-game 2: G major, 120 bpm, an easy walk with a shaker.
U=6000
walk() { echo "$1*4 $2*4 $3*4 $2*4"; }
track "$WORK/g2_arp.wav" pluck $U \
  G4*2 B4*2 D5*2 B4*2 G4*2 B4*2 D5*2 G5*2   E4*2 G4*2 B4*2 G4*2 E4*2 G4*2 B4*2 E5*2 \
  C4*2 E4*2 G4*2 E4*2 C4*2 E4*2 G4*2 C5*2   D4*2 F#4*2 A4*2 F#4*2 D4*2 F#4*2 A4*2 D5*2
track "$WORK/g2_pad.wav" pad $U G3+B3+D4*16 G3+B3+E4*16 G3+C4+E4*16 F#3+A3+D4*16
track "$WORK/g2_bass.wav" bass $U $(walk G2 B2 D3) $(walk E2 G2 B2) $(walk C2 E2 G2) $(walk D2 F#2 A2)
track "$WORK/g2_shaker.wav" shaker $U $(bars 64 "x")
track "$WORK/g2_kick.wav" kick $U $(bars 4 "x*8 x*8")
mix "$WORK/in2.wav" "$WORK/g2_arp.wav:0.45:-0.3" "$WORK/g2_pad.wav:0.3:0.1" "$WORK/g2_bass.wav:0.7:0" \
  "$WORK/g2_shaker.wav:0.25:0.4" "$WORK/g2_kick.wav:0.5:0"
loop "$WORK/in2.wav" Music/InGame/02 music/ingame_2.ogg $IN_RMS

# Pre-game 3: E minor, 128 bpm (a beat is 22500 samples), a driving
# sixteenth-note bass under bright chords: the count-down feeling.
U=5625
ost() { echo "$1 $1 $2 $1 $1 $2 $1 $3 $1 $1 $2 $1 $3 $2 $1 $2"; }
track "$WORK/p3_bass.wav" bass $U $(ost E2 E3 B2) $(ost C2 C3 G2) $(ost G2 G3 D3) $(ost D2 D3 A2)
track "$WORK/p3_pad.wav" pad $U E4+G4+B4*16 E4+G4+C5*16 D4+G4+B4*16 D4+F#4+A4*16
track "$WORK/p3_bell.wav" bell $U .*8 B5*4 G5*4   .*8 C6*4 E6*4   .*8 D6*4 B5*4   .*4 A5*4 F#5*4 D5*4
track "$WORK/p3_kick.wav" kick $U $(bars 16 "x*4")
track "$WORK/p3_hat.wav" hat $U $(bars 16 ".*2 x*2")
track "$WORK/p3_snare.wav" snare $U $(bars 4 ".*4 x*4 .*4 x*3 x")
mix "$WORK/pre3.wav" "$WORK/p3_bass.wav:0.75:0" "$WORK/p3_pad.wav:0.35:0" "$WORK/p3_bell.wav:0.35:-0.3" \
  "$WORK/p3_kick.wav:0.75:0" "$WORK/p3_hat.wav:0.35:0.35" "$WORK/p3_snare.wav:0.35:-0.1"
loop "$WORK/pre3.wav" Music/PreGame/03 music/pregame_3.ogg $PRE_RMS

# In-game 3: D minor to F, 100 bpm (a beat is 28800 samples), bell
# arpeggios like a music box, a soft bass and a shaker.
U=7200
box() { echo "$1*2 $2*2 $3*2 $2*2 $4*2 $3*2 $2*2 $3*2"; }
track "$WORK/g3_box.wav" bell $U $(box D5 F5 A5 D6) $(box Bb4 D5 F5 Bb5) $(box F4 A4 C5 F5) $(box C5 E5 G5 C6)
track "$WORK/g3_pad.wav" pad $U D4+F4+A4*16 D4+F4+Bb4*16 C4+F4+A4*16 C4+E4+G4*16
track "$WORK/g3_bass.wav" bass $U D2*8 A2*8 Bb1*8 F2*8 F2*8 C3*8 C2*8 G2*8
track "$WORK/g3_shaker.wav" shaker $U $(bars 32 ". x")
mix "$WORK/in3.wav" "$WORK/g3_box.wav:0.45:0.25" "$WORK/g3_pad.wav:0.3:-0.1" "$WORK/g3_bass.wav:0.7:0" \
  "$WORK/g3_shaker.wav:0.25:-0.4"
loop "$WORK/in3.wav" Music/InGame/03 music/ingame_3.ogg $IN_RMS

# -------------------------------------------------------- sound effects ----
# Effects are levelled by loudness (RMS), not by peak, so that a buzzing
# square wave is not louder than a bell; taps and ticks stay softer.
SFX_RMS=-17
TICK_RMS=-21

# sfx ADDRESS FILE SOX-ARGS...: one effect from sox arguments (after -n),
# mono, at the level LEVEL (default SFX_RMS).
sfx() {
  local address=$1 file=$2
  shift 2
  "${SOX[@]}" -n "${FLOAT[@]}" "$WORK/fx.wav" "$@"
  level "$WORK/fx.wav" "$WORK/fxn.wav" "${LEVEL:-$SFX_RMS}"
  encode "$WORK/fxn.wav" "$address" "sfx/$file"
}
# sfxseq ADDRESS FILE FILE...: an effect made of notes one after the other.
sfxseq() {
  local address=$1 file=$2
  shift 2
  "${SOX[@]}" "$@" "$WORK/fxs.wav"
  level "$WORK/fxs.wav" "$WORK/fxn.wav" "${LEVEL:-$SFX_RMS}"
  encode "$WORK/fxn.wav" "$address" "sfx/$file"
}
# ding FILE NOTE SECONDS: a bell note.
ding() {
  "${SOX[@]}" -n "${FLOAT[@]}" "$1" synth "$3" sine "%$(semi "$2")" sine mix "%$(($(semi "$2") + 12))" \
    fade l 0.002 "$3" "$(calc "$3 * 0.9")"
}
# blip FILE WAVE FROM TO SECONDS: a swept tone.
blip() {
  "${SOX[@]}" -n "${FLOAT[@]}" "$1" synth "$5" "$2" "$3/$4" fade h 0.003 "$5" "$(calc "$5 * 0.6")"
}

# Right and wrong answers.
ding "$WORK/d1.wav" C6 0.07; ding "$WORK/d2.wav" E6 0.07; ding "$WORK/d3.wav" G6 0.5
sfxseq Sfx/Solution/Correct/01 correct_1.ogg "$WORK/d1.wav" "$WORK/d2.wav" "$WORK/d3.wav"
ding "$WORK/d4.wav" G5 0.1; ding "$WORK/d5.wav" C6 0.6
"${SOX[@]}" -m "$WORK/d5.wav" "|sox -R -V1 $WORK/d5.wav -p pitch 400" "$WORK/d5c.wav"
sfxseq Sfx/Solution/Correct/02 correct_2.ogg "$WORK/d4.wav" "$WORK/d5c.wav"
"${SOX[@]}" -n "${FLOAT[@]}" "$WORK/w1.wav" synth 0.16 square "%$(semi E3)" lowpass 1200 fade q 0.005 0.16 0.03
"${SOX[@]}" -n "${FLOAT[@]}" "$WORK/w2.wav" synth 0.38 square "%$(semi C3)" lowpass 1000 fade q 0.005 0.38 0.2
sfxseq Sfx/Solution/Incorrect/01 incorrect_1.ogg "$WORK/w1.wav" "$WORK/w2.wav"
sfx Sfx/Solution/Incorrect/02 incorrect_2.ogg synth 0.5 sawtooth 330/180 lowpass 900 tremolo 9 60 fade q 0.01 0.5 0.15
"${SOX[@]}" -n "${FLOAT[@]}" "$WORK/c1.wav" synth 0.06 pluck "%$(semi C5)" fade q 0.002 0.06 0.01
"${SOX[@]}" -n "${FLOAT[@]}" "$WORK/c2.wav" synth 0.06 pluck "%$(semi E5)" fade q 0.002 0.06 0.01
ding "$WORK/c3.wav" G5 0.55
sfxseq Sfx/Solution/Correct/03 correct_3.ogg "$WORK/c1.wav" "$WORK/c2.wav" "$WORK/c3.wav"
"${SOX[@]}" -n "${FLOAT[@]}" "$WORK/x1.wav" synth 0.14 triangle "%$(semi G3)" lowpass 900 fade q 0.004 0.14 0.03
"${SOX[@]}" -n "${FLOAT[@]}" "$WORK/x2.wav" synth 0.42 triangle "%$(semi C#3)" lowpass 800 fade q 0.004 0.42 0.3
sfxseq Sfx/Solution/Incorrect/03 incorrect_3.ogg "$WORK/x1.wav" "$WORK/x2.wav"

# Taps and clicks.
LEVEL=$TICK_RMS sfx Sfx/Click/Button click.ogg synth 0.012 sine 2200 sine mix 1400 fade q 0.0005 0.012 0.009
LEVEL=$TICK_RMS sfx Sfx/Click/Tap tap.ogg synth 0.02 sine 1300 fade q 0.0005 0.02 0.016
LEVEL=$TICK_RMS sfx Sfx/PlayerToggle/Click toggle_click.ogg synth 0.07 sine 600/1300 fade h 0.002 0.07 0.04
sfx Sfx/PlayerToggle/Disappear toggle_disappear.ogg synth 0.14 sine 1300/280 fade h 0.002 0.14 0.09
LEVEL=$TICK_RMS sfx Sfx/Marker/Drop drop.ogg synth 0.1 sine 190/70 fade q 0.001 0.1 0.07
LEVEL=$TICK_RMS sfx Sfx/EstimateIt/Tick slider_tick.ogg synth 0.006 sine 2600 fade q 0.0003 0.006 0.004
sfx Sfx/PinIt/Pin pin.ogg synth 0.09 sine 380/950 sine mix 760/1900 fade q 0.001 0.09 0.06

# Expanding and collapsing the task panel: soft whooshes.
sfx Sfx/Task/Expand expand.ogg synth 0.22 pinknoise sine mix 280/820 bandpass 1200 1.5q fade h 0.08 0.22 0.12
sfx Sfx/Task/Collapse collapse.ogg synth 0.22 pinknoise sine mix 820/280 bandpass 1200 1.5q fade h 0.08 0.22 0.12

# Ordering: a wooden tock when an item is let go, right and wrong marks.
LEVEL=$TICK_RMS sfx Sfx/OrderIt/Drop orderit_drop.ogg synth 0.05 sine 880 sine mix 1650 fade p 0.0005 0.05 0.045
ding "$WORK/o1.wav" E6 0.18
sfxseq Sfx/OrderIt/Correct orderit_correct.ogg "$WORK/o1.wav"
sfx Sfx/OrderIt/Incorrect orderit_incorrect.ogg synth 0.18 square "%$(semi A2)" lowpass 700 fade q 0.003 0.18 0.12

# Results: points won, points lost, the winner's fanfare.
ding "$WORK/r1.wav" B5 0.08; ding "$WORK/r2.wav" E6 0.4
sfxseq Sfx/Result/Positive result_positive.ogg "$WORK/r1.wav" "$WORK/r2.wav"
"${SOX[@]}" -n "${FLOAT[@]}" "$WORK/n1.wav" synth 0.12 triangle "%$(semi G4)" fade q 0.003 0.12 0.04
"${SOX[@]}" -n "${FLOAT[@]}" "$WORK/n2.wav" synth 0.12 triangle "%$(semi E4)" fade q 0.003 0.12 0.04
"${SOX[@]}" -n "${FLOAT[@]}" "$WORK/n3.wav" synth 0.35 triangle "%$(semi C4)" fade q 0.003 0.35 0.25
sfxseq Sfx/Result/Negative result_negative.ogg "$WORK/n1.wav" "$WORK/n2.wav" "$WORK/n3.wav"
U=4000  # triplet eighths at 120 bpm
track "$WORK/v_lead.wav" pluck $U C5 E5 G5 C6*3 G5*3 C6*18
track "$WORK/v_bell.wav" bell $U .*9 C6+E6*18
track "$WORK/v_pad.wav" pad $U .*9 C4+E4+G4+C5*18
track "$WORK/v_bass.wav" bass $U .*3 C2*6 C2*18
track "$WORK/v_crash.wav" crash $U .*9 x*18
mix "$WORK/victory.wav" "$WORK/v_lead.wav:0.6:0.2" "$WORK/v_bell.wav:0.4:-0.2" "$WORK/v_pad.wav:0.4:0" \
  "$WORK/v_bass.wav:0.8:0" "$WORK/v_crash.wav:0.35:0.3"
"${SOX[@]}" "$WORK/victory.wav" "$WORK/victory_wet.wav" pad 0 0.6 reverb 40 50 70 60 0 -3
level "$WORK/victory_wet.wav" "$WORK/victory_level.wav" $SFX_RMS
encode "$WORK/victory_level.wav" Sfx/Result/Victory sfx/result_victory.ogg

# The score bars: a bright or a dull blip when a bar rises.
blip "$WORK/bc.wav" sine 1050 1580 0.12
sfxseq Sfx/ScoreBar/Correct scorebar_correct.ogg "$WORK/bc.wav"
blip "$WORK/bi.wav" triangle 420 260 0.14
sfxseq Sfx/ScoreBar/Incorrect scorebar_incorrect.ogg "$WORK/bi.wav"

# The joker dialog sliding in and out: a quick sparkle up or down.
for n in C6 E6 G6 C7 E7; do ding "$WORK/s_$n.wav" "$n" 0.045; done
ding "$WORK/s_end.wav" G7 0.2
sfxseq Sfx/Joker/Show joker_show.ogg "$WORK/s_C6.wav" "$WORK/s_E6.wav" "$WORK/s_G6.wav" "$WORK/s_C7.wav" \
  "$WORK/s_E7.wav" "$WORK/s_end.wav"
ding "$WORK/s_low.wav" C6 0.2
sfxseq Sfx/Joker/Hide joker_hide.ogg "$WORK/s_E7.wav" "$WORK/s_C7.wav" "$WORK/s_G6.wav" "$WORK/s_E6.wav" \
  "$WORK/s_low.wav"

echo "build.sh: $(($(wc -l <"$LIST") - 1)) pieces in $OUT"
