#!/usr/bin/env bash
# The Debian package as a clinic's machine gets it: built with `make package`, installed with
# dpkg, run by an unprivileged user with a fresh home (a headless training, its results and its
# day log in that home, nothing written into the program's folder), the therapist's packer on
# a bad and a good text, then removed with dpkg, leaving nothing of it; lintian on the package.
# Runs as root (dpkg); removes the package on every way out.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
[ "$(id -u)" -eq 0 ] || { echo "package-test: run as root (it installs the package)" >&2; exit 1; }

make package BUILD="$BUILD"
deb=$(ls -t "$BUILD"/analogie_*.deb | head -n 1)
echo "package-test: $deb"

echo "package-test: lintian"
lintian --fail-on error --info "$deb"

work=$(mktemp -d /tmp/analogie-package-test.XXXXXX)
installed=0
window_pid=
xvfb_pid=
cleanup() {
  if [ -n "$window_pid" ]; then kill -9 "$window_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if [ "$installed" -eq 1 ]; then dpkg -r analogie >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "package-test: FAILED: $*" >&2; exit 1; }

# The speech synthesiser is loaded only when it is there: the package recommends it and must
# not depend on it, so that a machine without it still installs the program.
echo "package-test: the speech synthesiser is recommended, not required"
dpkg-deb -f "$deb" Recommends | grep -qw libespeak-ng1 || fail "libespeak-ng1 is not recommended"
if dpkg-deb -f "$deb" Depends | grep -q espeak; then fail "the package depends on espeak"; fi

dpkg -i "$deb"
installed=1

# A plan opened from the desktop starts the program with it: the menu entry takes a file of the
# plan's type, and the type's glob reaches the MIME database.
echo "package-test: the plan's file type"
desktop=/usr/share/applications/analogie.desktop
grep -qx 'Exec=analogie %f' "$desktop" || fail "$desktop does not pass the opened file"
grep -qx 'MimeType=application/x-analogie-plan;' "$desktop" || fail "$desktop takes no plan"
mime=/usr/share/mime/packages/analogie.xml
[ -f "$mime" ] || fail "no MIME type in $mime"
if command -v update-mime-database >/dev/null; then
  mkdir -p "$work/mime/packages"
  cp "$mime" "$work/mime/packages/"
  update-mime-database "$work/mime" || fail "update-mime-database refused $mime"
  grep -q 'application/x-analogie-plan:\*\.analogie-plan' "$work/mime/globs2" ||
    fail "the plan's glob is not in the MIME database"
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate refused $desktop"
fi
dpkg -L analogie | sort > "$work/files"
private=/usr/libexec/analogie
before=$(find "$private" | sort)

# An unprivileged user with an empty home of its own and nothing else in the environment.
home="$work/home"
mkdir -p "$home"
chown nobody:nogroup "$home"
user=(setpriv --reuid=nobody --regid=nogroup --clear-groups
  env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8)
as_user() { "${user[@]}" "$@"; }
printf '# the patient looks, then leaves\nwait 3000\nkey Esc\nkey Esc\n' > "$work/script.txt"
chmod 0644 "$work/script.txt"
chmod 0755 "$work"

echo "package-test: analogie --headless as nobody"
as_user analogie --headless --script "$work/script.txt" --train 41,7 \
  --start-time "2026-03-02 10:00:00" || fail "the headless training"
results="$home/.local/share/analogie-host/results.jsonl"
[ -f "$results" ] || fail "no results file $results"
grep -q '"hostParam1":41,"hostParam2":7' "$results" || fail "the record of 41,7 is not in $results"
log="$home/.local/state/analogie/Log/yvk_Quendilorovex/2026-03-02.log"
[ -f "$log" ] || fail "no day log $log"
grep -q 'Zamkni' "$log" || fail "the day log has no closing line"
[ "$(stat -c %a "$home/.local/state/analogie")" = 700 ] || fail "the state folder is not the user's own"
[ "$(find "$private" | sort)" = "$before" ] || fail "the run wrote into $private"

echo "package-test: analogie --headless as root, whose logs go to its state folder too"
roothome="$work/roothome"
mkdir -p "$roothome"
env -i HOME="$roothome" PATH=/usr/bin:/bin LANG=C.UTF-8 analogie --headless \
  --script "$work/script.txt" --train 42,1 --start-time "2026-03-02 10:00:00" ||
  fail "the headless training as root"
[ -f "$roothome/.local/state/analogie/Log/yvk_Quendilorovex/2026-03-02.log" ] ||
  fail "root's run left no day log in its state folder"
[ "$(find "$private" | sort)" = "$before" ] || fail "root's run wrote into $private"

echo "package-test: the results database and the report, through their own library"
as_user analogie --headless --script "$work/script.txt" --train 44,1 \
  --db "$home/results.sqlite3" || fail "the headless training into a database"
as_user analogie --db "$home/results.sqlite3" --report "$home/report.pdf" --patient 44 ||
  fail "the report of patient 44"
[ -s "$home/report.pdf" ] || fail "no report $home/report.pdf"

echo "package-test: a home plan and its sheet, opened on another database as from the desktop"
as_user analogie --db "$home/results.sqlite3" --plan-export "$home/plan.analogie-plan" \
  --patient 44 || fail "the home plan of patient 44"
[ -s "$home/plan.pdf" ] || fail "no sheet $home/plan.pdf"
as_user analogie --headless --script "$work/script.txt" --db "$home/patient.sqlite3" \
  "$home/plan.analogie-plan" > "$work/plan.txt" || fail "the plan opened as a file"
grep -q 'is installed in' "$work/plan.txt" || fail "the plan was not installed"

# The window is a library the program loads only when it opens one: the installed program
# opens its window on a virtual display (without access control, so that nobody may draw on it).
echo "package-test: analogie in a window, through the window library"
command -v Xvfb >/dev/null && command -v xwininfo >/dev/null || fail "Xvfb and xwininfo are needed"
Xvfb -displayfd 3 -ac -nolisten tcp -screen 0 1280x800x24 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(cat "$work/display")"
[ "$display" != ":" ] || fail "Xvfb did not start"
# Started in a subshell that becomes the program (exec), so that $! is the program's own pid:
# a function run in the background would be a subshell of its own, and killing it would leave
# the program running.
(exec "${user[@]}" DISPLAY="$display" SDL_AUDIODRIVER=dummy analogie) > "$work/window.txt" 2>&1 &
window_pid=$!
shown=0
for _ in $(seq 100); do
  if xwininfo -display "$display" -root -tree | grep -q '"Analogie, czytanie"'; then
    shown=1
    break
  fi
  kill -0 "$window_pid" 2>/dev/null || break
  sleep 0.1
done
cat "$work/window.txt"
[ "$shown" -eq 1 ] || fail "the installed program opened no window"
# Asked to end, as a desktop asks at logout, the program must go while its display is still
# there: a program whose display vanished under it while it waited on the server could spin.
kill "$window_pid"
for _ in $(seq 100); do kill -0 "$window_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$window_pid" 2>/dev/null; then
  kill -9 "$window_pid" 2>/dev/null || true
  fail "the program in a window did not end within 10 s of being asked (SIGTERM)"
fi
wait "$window_pid" || true
window_pid=
kill "$xvfb_pid"
wait "$xvfb_pid" || true
xvfb_pid=

echo "package-test: analogie --archive with the second set"
as_user analogie --headless --script "$work/script.txt" --train 42,1 \
  --archive "$private/materials/yvk_Quendilorovex.dat" || fail "the run on the second set"
grep -q '"hostParam1":42' "$results" || fail "the record of the run on the second set"

echo "package-test: analogie-pack"
cat > "$work/bad.txt" <<'TEXT'
POZIOM 1
1. rzucić okiem - <ca>szybko spojrzeć; rzucić piłką; długo czytać; zamówić taksówkę;
2. trzymać kciuki - mocno ściskać palce; życzyć powodzenia; zazdrościć sukcesu; grać w karty;
TEXT
chmod 0644 "$work/bad.txt"
if as_user analogie-pack --check "$work/bad.txt" > "$work/check.txt" 2>&1; then
  fail "analogie-pack --check passed a text without <ca> in line 3"
fi
cat "$work/check.txt"
grep -q 'linia 3: brak oznaczenia <ca>' "$work/check.txt" || fail "the message does not name line 3"
mkdir "$home/mine" && chown nobody:nogroup "$home/mine"
sed -e '3s/życzyć/<ca>życzyć/' "$work/bad.txt" > "$home/mine/moje.txt"
cat >> "$home/mine/moje.txt" <<'TEXT'
3. bułka z masłem - pieczywo na śniadanie; coś bardzo taniego; <ca>coś bardzo łatwego; stary samochód;
4. palce lizać - lepkie od miodu; <ca>bardzo smaczne; trochę za słone; świeżo wyprane;
TEXT
chown nobody:nogroup "$home/mine/moje.txt"
as_user analogie-pack "$home/mine/moje.txt" || fail "analogie-pack on a good text"
as_user analogie --headless --script "$work/script.txt" --train 43,1 \
  --archive "$home/mine/moje.dat" || fail "the run on the therapist's archive"

echo "package-test: dpkg -r"
dpkg -r analogie
installed=0
! dpkg-query -W -f='${Status}' analogie 2>/dev/null | grep -q "install ok installed" ||
  fail "the package is still installed"
left=()
while read -r file; do
  # Folders the package shares with the system stay.
  case "$file" in /. | /usr | /usr/bin | /usr/libexec | /usr/share | /usr/share/*/) continue ;; esac
  if [ -L "$file" ] || [ -f "$file" ]; then left+=("$file"); fi
  if [ -d "$file" ] && [[ "$file" == *analogie* ]]; then left+=("$file"); fi
done < "$work/files"
[ ${#left[@]} -eq 0 ] || fail "left after removal: ${left[*]}"
[ ! -e "$private" ] || fail "$private is still there"
echo "package-test: passed"
