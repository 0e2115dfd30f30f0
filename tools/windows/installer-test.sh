#!/usr/bin/env bash
# The installer under Wine, in a fresh prefix of its own (a user's machine where the program was
# never installed): installed silently for the user alone, into a folder with Polish letters in
# its name (which every call with a path must keep whole), the Start-menu entry and the
# uninstaller are there; the installed analogie.exe runs a headless training and writes its
# record and the database, writes a PDF report from it (the optional library), and its day log goes to the user's data folder, not the program's; uninstalled
# silently, the program's folder and entry are gone and the user's data is kept.
#
#   tools/windows/installer-test.sh analogie-setup.exe
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
setup="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
work="$(mktemp -d)"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
cleanup() {
  wineserver --kill 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "installer test: $*" >&2
  exit 1
}
wineboot --init >/dev/null 2>&1
wineserver --wait
# The user's folders, as this machine names them.
appdata="$(wine cmd.exe /c echo %LOCALAPPDATA% 2>/dev/null </dev/null | tr -d '\r')"
unix() { winepath --unix "$1" 2>/dev/null | tr -d '\r'; }
local_appdata="$(unix "$appdata")"
folder='Programy ćwiczeń\Analogie'
program="$local_appdata/${folder//\\//}"
data="$local_appdata/Analogie"
menu="$(unix "$(wine cmd.exe /c echo %APPDATA% 2>/dev/null </dev/null | tr -d '\r')")/Microsoft/Windows/Start Menu/Programs"

# /D names the folder, comes last and is never quoted, though it holds a space: through cmd,
# since Wine would quote it as one argument (and the installer from a path without spaces, as
# a downloaded file would be).
cp "$setup" "$WINEPREFIX/drive_c/analogie-setup.exe"
wine cmd.exe /c "C:\\analogie-setup.exe /S /D=$appdata\\$folder" >/dev/null 2>&1 </dev/null
wineserver --wait
for file in analogie.exe yvk_Quendilorovex.dll yvk_Quendilorovex.dat libui.dll uninstall.exe \
  materials/yvk_Quendilorovex.dat fonts/LiberationSans-Regular.ttf; do
  [ -f "$program/$file" ] || fail "$file was not installed in $program"
done
[ -f "$menu/Analogie, czytanie.lnk" ] || fail "no Start-menu entry in $menu"

# A whole training with the installed program; the record lands where it is told.
wine "$program/analogie.exe" --headless --script "Z:$root/tools/memcheck/training.txt" \
  --screen 1024x768 --start-time "2026-03-02 10:00:00" --train 7,1 \
  --set CkKlawiatura=1 --set CkCzasTreningu=1 --set ECzasTreningu=5 \
  --results-json "Z:$work/results.jsonl" --db "Z:$work/wyniki.sqlite3" >"$work/run.txt" 2>&1 \
  </dev/null || { cat "$work/run.txt" >&2; fail "the installed program failed"; }
grep -q '"hostParam1":7' "$work/results.jsonl" || fail "no results record of patient 7"
# The report's library, loaded only when asked for, finds everything it needs installed.
wine "$program/analogie.exe" --db "Z:$work/wyniki.sqlite3" --report "Z:$work/raport.pdf" \
  --patient 7 >"$work/report.txt" 2>&1 </dev/null ||
  { cat "$work/report.txt" >&2; fail "the installed program wrote no report"; }
[ "$(head -c 5 "$work/raport.pdf")" = "%PDF-" ] || fail "the report is no PDF file"
# The installed program's folder is not written to: its day log is in the user's data folder.
ls "$data"/Log/*/*.log >/dev/null 2>&1 || fail "no day log under $data"
[ ! -e "$program/Log" ] || fail "the installed program wrote into its own folder"

wine "$program/uninstall.exe" /S >/dev/null 2>&1 </dev/null
wineserver --wait
[ ! -e "$program" ] || fail "the uninstaller left $(ls -A "$program")"
[ ! -e "$menu/Analogie, czytanie.lnk" ] || fail "the Start-menu entry is still there"
ls "$data"/Log/*/*.log >/dev/null 2>&1 || fail "the uninstaller removed the user's data"
echo "installer test: installed, ran a training, uninstalled; the user's data kept"
