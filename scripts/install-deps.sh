#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test,
# and the data packages from npm the content build reads (into build-deps/npm,
# which git ignores). Safe to run again: apt-get and npm skip what is there.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config git
  # tests, benchmarks, fuzzing
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev wrk desktop-file-utils
  # engine libraries
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsndfile1-dev
  libcurl4-openssl-dev nlohmann-json3-dev libsqlite3-dev sqlite3
  libzip-dev zipcmp zipmerge ziptool libsodium-dev libcpp-httplib-dev libxxhash-dev
  libicu-dev libssl-dev libcli11-dev
  # the server's PostgreSQL store: the client library, and the server binaries
  # (initdb, postgres) that its tests and benchmark start clusters with
  libpq-dev postgresql
  # content builder: speech, mp3, pictures and maps
  espeak-ng lame imagemagick xplanet-images python-cartopy-data openclipart-png
  # the German word list of the pronunciation check
  wngerman
  # music and sound effects: ABC to MIDI, the synthesiser and its General MIDI
  # soundfont, SoX (room, levels, Ogg Vorbis), ffmpeg (loudness, true peak)
  abcmidi fluidsynth fluid-soundfont-gm sox ffmpeg
  # fonts
  fonts-dejavu-core fonts-quicksand fonts-lato fonts-noto-color-emoji
  # headless display for window tests and screenshots
  xvfb xauth openssl
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null

# Country outlines for the flat PinIt maps (Natural Earth as TopoJSON): data
# only, read by the content builder (content/CMakeLists.txt, SPL_COUNTRIES_DATA).
if ! command -v npm >/dev/null 2>&1; then
  $SUDO apt-get install -y -qq --no-install-recommends nodejs npm >/dev/null
fi
npm_dir="$(cd "$(dirname "$0")/.." && pwd)/build-deps/npm"
if [ ! -f "$npm_dir/node_modules/world-atlas/countries-10m.json" ]; then
  npm install --prefix "$npm_dir" --no-audit --no-fund --silent world-atlas@2 >/dev/null
fi
echo "install-deps: all packages present"
