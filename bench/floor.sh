#!/usr/bin/env bash
# The host against the floor programs of bench/floor/, interleaved in one run so that the
# machine's load weighs on both alike:
#
#   - the headless start to the first task frame saved as PNG, against floor_frame (one frame
#     filled and saved at the same zlib level), at 1024 x 768 and 1920 x 1080: wall time and
#     peak resident memory;
#   - the start to the first frame the host's window shows (its --frames-log), against
#     floor_window (one SDL2 window, one frame presented), under an Xvfb of its own;
#   - the host's resident memory while a task of a training waits in a 3840 x 2160 real window
#     (the training started in the host's window by window_input, as a therapist would).
#
# Each round runs every pair once, the order of the two alternating from round to round; a
# ratio is the host's figure over the floor's of the same round. Prints the machine's cores,
# then min / median / max of each figure and ratio. A whole run is timed and its peak resident
# set read from the kernel by floor_measure; a window's time runs from its start to the line
# it writes when its first frame is shown.
#
# The fonts' lookup cache lives in a cache folder of the run's own, kept from run to run as a
# user's is: the first run fills it and is not counted.
#
#   bench/floor.sh [BUILD_DIR] [RUNS]        (default build, 15 rounds)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[[ $build = /* ]] || build=$PWD/$build
runs=${2:-15}
for program in host floor_frame floor_window floor_measure window_input; do
  [ -x "$build/bin/$program" ] || { echo "No $program in $build/bin: build first (make build)." >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "Xvfb is not installed (apt-get install xvfb)." >&2; exit 1; }
work=$(mktemp -d)
xvfb=
cleanup() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of the run's own, large enough for the 3840 x 2160 window.
Xvfb -displayfd 4 -screen 0 3840x2160x24 -nolisten tcp 4>"$work/display" 2>/dev/null &
xvfb=$!
for ((i = 0; i < 100; i++)); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start." >&2; exit 1; }
display=:$(head -n1 "$work/display")

printf 'wait 7000\nscreenshot %s/first.png\n' "$work" >"$work/first.txt"
mkdir -p "$work/home" "$work/cache"

BUILD=$build WORK=$work RUNS=$runs DISPLAY=$display python3 - <<'PY'
import os, signal, statistics as st, subprocess, sys, time

build, work, runs = os.environ["BUILD"], os.environ["WORK"], int(os.environ["RUNS"])
bin = f"{build}/bin"
env = dict(os.environ, SDL_AUDIODRIVER="dummy", HOME=f"{work}/home",
           XDG_CACHE_HOME=f"{work}/cache")


def timed(args):
    """Runs a program to its end through floor_measure: wall seconds and peak resident MiB."""
    out = subprocess.run([f"{bin}/floor_measure"] + args, env=env, capture_output=True,
                         text=True, timeout=120)
    if out.returncode != 0:
        sys.exit(f"failed ({out.returncode}): {' '.join(args)}\n{out.stderr}")
    seconds, kib = out.stdout.split()[-2:]
    return float(seconds), int(kib) / 1024


def first_frame(args, log):
    """Starts a window program that writes a line to `log` (a FIFO) once its first frame is
    shown: seconds from the start to that line. The program is then ended. Each start waits
    half a second first: the X server is still taking the last program's window down for a
    while after it ended, and a start then would be slowed by it, whichever program it is."""
    if os.path.exists(log):
        os.unlink(log)
    os.mkfifo(log)
    time.sleep(0.5)
    start = time.perf_counter()
    child = subprocess.Popen(args + [log], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        with open(log) as lines:  # opened when the program opens it for writing
            line = lines.readline()
        seconds = time.perf_counter() - start
    finally:
        child.send_signal(signal.SIGTERM)
        try:
            child.wait(timeout=20)
        except subprocess.TimeoutExpired:
            child.kill()
            child.wait()
    if not line:
        sys.exit(f"no frame shown: {' '.join(args)}")
    return seconds


def headless(size):
    return [f"{bin}/host", "--headless", "--screen", size, "--script", f"{work}/first.txt",
            "--train", "1,1", "--results-json", f"{work}/r.jsonl"]


def window_host():
    return [f"{bin}/host", "--screen", "1280x800", "--results", f"{work}/results.jsonl",
            "--frames-log"]


def window_floor():
    return [f"{bin}/floor_window", "1280x800"]


def resident():
    """The host's resident memory while a task of a training waits in a 3840 x 2160 window: the
    window opened at 800 x 600, a patient typed in and the training started as a therapist
    would, the training's first frame on the whole display, then the spoken instruction's six
    seconds and two more, when the task is on the board."""
    log = f"{work}/frames-4k"
    if os.path.exists(log):
        os.unlink(log)
    child = subprocess.Popen([f"{bin}/host", "--screen", "800x600", "--results",
                              f"{work}/results.jsonl", "--frames-log", log], env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    def shown(size):
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if os.path.exists(log) and any(l.endswith(size) for l in open(log).read().split("\n")):
                return True
            time.sleep(0.05)
        return False
    try:
        if not shown("800x600"):
            sys.exit("the host's window showed no frame")
        time.sleep(0.5)  # the window manager's part of showing it
        subprocess.run([f"{bin}/window_input", "Analogie, czytanie", "click", "740", "62",
                        "key", "4", "key", "2", "click", "700", "138"], env=env, check=True,
                       timeout=60)
        if not shown("3840x2160"):
            sys.exit("the training showed no frame on the whole display")
        time.sleep(8)
        status = open(f"/proc/{child.pid}/status").read()
        kib = next(int(l.split()[1]) for l in status.splitlines() if l.startswith("VmRSS:"))
    finally:
        child.send_signal(signal.SIGTERM)
        try:
            child.wait(timeout=20)
        except subprocess.TimeoutExpired:
            child.kill()
            child.wait()
    return kib / 1024


sizes = ["1024x768", "1920x1080"]
# The first start fills the font lookup's cache and the page cache; it is not counted.
timed(headless(sizes[0]))
first_frame(window_host(), f"{work}/frames")
first_frame(window_floor(), f"{work}/frames")

figures = {}
def add(name, value):
    figures.setdefault(name, []).append(value)

for round in range(runs):
    flip = round % 2 == 1
    for size in sizes:
        pair = [("floor", [f"{bin}/floor_frame", size, f"{work}/floor.png"]),
                ("host", headless(size))]
        got = {}
        for who, args in (reversed(pair) if flip else pair):
            got[who] = timed(args)
        add(f"{size} floor ms", got["floor"][0] * 1000)
        add(f"{size} host ms", got["host"][0] * 1000)
        add(f"{size} floor MiB", got["floor"][1])
        add(f"{size} host MiB", got["host"][1])
        add(f"{size} time ratio", got["host"][0] / got["floor"][0])
        add(f"{size} memory ratio", got["host"][1] / got["floor"][1])
    pair = [("floor", window_floor()), ("host", window_host())]
    got = {}
    for who, args in (reversed(pair) if flip else pair):
        got[who] = first_frame(args, f"{work}/frames")
    add("window floor ms", got["floor"] * 1000)
    add("window host ms", got["host"] * 1000)
    add("window ratio", got["host"] / got["floor"])
for _ in range(3):
    add("4K task resident MiB", resident())

print(f"{os.cpu_count()} cores, {runs} rounds (4K resident: 3 runs)")
for name, values in figures.items():
    v = sorted(values)
    print(f"{name:<26} min {v[0]:8.3f}  median {st.median(v):8.3f}  max {v[-1]:8.3f}")
PY
