#!/usr/bin/env bash
# Makes the exercise's sounds in assets/sounds/: the spoken instructions and messages with
# espeak-ng's Polish voice and the two answer signals with sox. The results are committed, so
# the build needs neither program; run this again only to change a sound.
#
# Every file is 16-bit PCM, mono, 22050 Hz, peak-normalised to -1 dBFS. File names in the repo
# are ASCII; assets/manifest.txt gives each file its Polish entry name in the archive.
set -euo pipefail

out="$(cd "$(dirname "$0")/.." && pwd)/assets/sounds"
mkdir -p "$out"
for tool in espeak-ng sox; do
  command -v "$tool" >/dev/null || { echo "make-sounds: $tool is not installed" >&2; exit 1; }
done
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

format=(-r 22050 -c 1 -b 16 -e signed-integer)

# A slightly slow speaking rate: the listeners are patients in speech therapy.
speak() {
  local file="$1" text="$2"
  espeak-ng -v pl -s 135 -w "$tmp/raw.wav" "$text"
  # Trim espeak's leading silence so a spoken message starts at once, keep a short tail.
  sox "$tmp/raw.wav" "${format[@]}" "$out/$file" silence 1 0.01 0.5% reverse silence 1 0.01 0.5% \
    reverse pad 0 0.15 norm -1
}

speak instrukcja_pary.wav "Proszę ułożyć obok siebie wyrażenia o podobnym znaczeniu."
speak instrukcja_opcje.wav "Proszę wybrać właściwe wyrażenie."
speak minal_czas.wav "Minął czas."
speak prosze_poprawic.wav "Proszę poprawić."
speak prawidlowe_wykonanie.wav "Prawidłowe wykonanie."

# Right answer: a short bright chime, two rising bell-like notes (G6 then D7, each with its
# octave), quick attack and a ringing decay.
sox -n "${format[@]}" "$tmp/n1.wav" synth 0.18 sine 1568 sine mix 3136 fade q 0.004 0.18 0.14 vol 0.8
sox -n "${format[@]}" "$tmp/n2.wav" synth 0.42 sine 2349.3 sine mix 4698.6 fade q 0.004 0.42 0.38
sox "$tmp/n1.wav" "$tmp/n2.wav" "${format[@]}" "$out/ping_dobrze.wav" norm -1

# Wrong answer: a soft low tone sliding down a little, slow attack and release, no harshness.
sox -n "${format[@]}" "$out/ping_zle.wav" synth 0.5 sine 233:196 sine mix 466:392 \
  fade h 0.04 0.5 0.25 lowpass 1200 norm -4

for f in "$out"/*.wav; do
  printf '%-28s %s s\n' "$(basename "$f")" "$(soxi -D "$f")"
done
