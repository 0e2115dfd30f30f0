#!/usr/bin/env bash
# Whole runs of the host over a big results store, timed and weighed by GNU time:
#   1. the first start's import of an old results file of N lines (an export, which imports
#      first and needs no window);
#   2. entering a patient who has those N trainings (a headless training of that patient, which
#      restores the patient's settings and shows the history), against a patient without any;
#   3. that patient's trainings exported as CSV, reported as PDF and exported with their answers
#      as the patient's JSON document.
#
#   bench/store-figures.sh [BIN_DIR] [LINES]      (defaults: build/bin, 1000000)
#
# Prints one line per run: what ran, the wall time in seconds and the peak resident memory.
set -euo pipefail

bin="${1:-build/bin}"
lines="${2:-1000000}"
host="$(cd "$bin" && pwd)/host"
work="$(mktemp -d "${TMPDIR:-/tmp}/store-figures.XXXXXX")"
trap 'rm -rf "$work"' EXIT
data="$work/data/analogie-host"
mkdir -p "$data"

# The settings text of a real training, so that each line is as long as the module's are.
props='QuendilorovexCBInfoPanel=poziom; QuendilorovexCBSzybkosc=normalne; QuendilorovexCkCzasReakcji=0; QuendilorovexCkCzasTreningu=1; QuendilorovexCkEkran=0; QuendilorovexCkInformacjaSluchowa=0; QuendilorovexCkInformacjaWzrokowa=1; QuendilorovexCkInformacjaZmianyPoziomu=0; QuendilorovexCkKlawiatura=1; QuendilorovexCkLiczbaPoprawek=1; QuendilorovexCkMysz=1; QuendilorovexCkPanel=0; QuendilorovexCkPoziom=1; QuendilorovexCkPoziomMaterial=0; QuendilorovexECzasReakcji=3; QuendilorovexECzasTreningu=30; QuendilorovexELiczbaPoprawek=2; QuendilorovexEOdpowiednik=1; QuendilorovexEPoziom=1; QuendilorovexEPoziomAktualny=60-80; QuendilorovexEPoziomMaterial=1; QuendilorovexEPoziomNizszy=60; QuendilorovexEPoziomWyzszy=80; QuendilorovexEZbiorczy=1; QuendilorovexEZestawy=1; QuendilorovexRBAnaliza=0; QuendilorovexRBDetekcja=1; QuendilorovexRBOdpowiednik=1; QuendilorovexRBZestawy=0; QuendilorovexUDCzasReakcji=3; QuendilorovexUDCzasTreningu=30; QuendilorovexUDLiczbaPoprawek=2; QuendilorovexUDPoziom=1; QuendilorovexUDPoziomMaterial=1; QuendilorovexUDPoziomNizszy=60; QuendilorovexUDPoziomWyzszy=80; '
PROPS="$props" LINES="$lines" python3 - "$data/results.jsonl" <<'EOF'
import json, os, sys
props = os.environ["PROPS"]
with open(sys.argv[1], "w") as out:
    for i in range(int(os.environ["LINES"])):
        out.write(json.dumps({
            "hostParam1": 7, "hostParam2": i + 1, "startStamp": 45000.0 + i * 0.01,
            "workTime": 0.0125, "pauseTime": 0.0004, "levelStart": 1 + i % 9,
            "levelStop": 1 + (i + 1) % 9, "correct": 11, "incorrect": 5, "total": 16,
            "timeExceeded": 2, "pauses": 1, "soundRepeats": 0, "retries": 3,
            "score": float((i * 37) % 200 - 100), "reactionMin": 1.5, "reactionMax": 9.5,
            "reactionAvg": 3.25, "percent": 99, "userBreak": 0, "scriptText": "",
            "propsText": props}, separators=(",", ":")) + "\n")
EOF

measure() {
  local what="$1"
  shift
  /usr/bin/time -f "$what: %e s, %M KB peak" -o "$work/time" "$@" >"$work/out" 2>&1 ||
    { echo "$what failed:" >&2; tail -n 5 "$work/out" >&2; }
  cat "$work/time"
}

measure "import of $lines lines" env XDG_DATA_HOME="$work/data" \
  "$host" --export-csv "$work/none.csv" --patient 99999
printf 'wait 3000\nkey Esc\nkey Esc\n' >"$work/script.txt"
for patient in 8 7; do
  measure "entering patient $patient and one training" env XDG_DATA_HOME="$work/data" \
    "$host" --headless --script "$work/script.txt" --db "$data/results.sqlite3" \
    --train "$patient,1" --results-json "$work/results-$patient.json"
done
db="$data/results.sqlite3"
measure "CSV of patient 7" "$host" --db "$db" --export-csv "$work/patient.csv" --patient 7
measure "PDF report of patient 7" "$host" --db "$db" --report "$work/patient.pdf" --patient 7
measure "patient 7's JSON document" "$host" --db "$db" --export-patient 7 "$work/patient.json"
