#!/usr/bin/env bash
# Static checks: clang-format on every tracked .h/.cpp file, then clang-tidy (checks in
# .clang-tidy, and tests/.clang-tidy for the tests) on the .cpp files of src/, host/, tools/ and
# tests/, using the compile commands of a configured build folder. Both run in parallel.
#
#   tools/check-static.sh <build-folder>
#
# Every finding fails the run. While code is still being written, its paths may be listed
# (one glob a line) in tools/static-pending.txt: their findings are then printed and counted,
# but do not fail the run. No such file exists once every path is held to the checks.
# STATIC_STRICT=1 ignores the file; STATIC_PENDING="pattern ..." replaces its patterns.
# JOBS sets the number of parallel runs (default: all processors).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:?usage: tools/check-static.sh <build-folder>}
database="$build/compile_commands.json"
if [ ! -f "$database" ]; then
  echo "check-static: $database is missing; configure the build folder first." >&2
  exit 2
fi
jobs=${JOBS:-$(nproc)}
root=$(pwd)

pending=()
if [ "${STATIC_STRICT:-0}" != 1 ]; then
  if [ -n "${STATIC_PENDING+set}" ]; then
    read -r -a pending <<<"$STATIC_PENDING"
  elif [ -f tools/static-pending.txt ]; then
    while read -r pattern _; do
      [[ -z "$pattern" || "$pattern" == \#* ]] || pending+=("$pattern")
    done <tools/static-pending.txt
  fi
fi

is_pending() {
  local pattern
  for pattern in "${pending[@]}"; do
    # shellcheck disable=SC2053  # the pattern is a glob on purpose
    [[ "$1" == $pattern ]] && return 0
  done
  return 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- clang-format -------------------------------------------------------------------------
git ls-files -z '*.h' '*.cpp' |
  xargs -0 -r -n 8 -P "$jobs" sh -c \
    'for f; do clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; done' sh |
  sort >"$work/unformatted"
format_checked=$(git ls-files '*.h' '*.cpp' | wc -l)
format_fail=0
format_pending=0
while read -r file; do
  [ -n "$file" ] || continue
  if is_pending "$file"; then
    format_pending=$((format_pending + 1))
    echo "clang-format (pending): $file is not formatted"
  else
    format_fail=$((format_fail + 1))
    echo "clang-format: $file is not formatted; the change it wants:"
    diff -u --label "$file" --label "$file (formatted)" "$file" <(clang-format "$file") |
      head -40 || true
  fi
done <"$work/unformatted"

# --- clang-tidy ---------------------------------------------------------------------------
# The tests' 32-bit layout check (tests/abi) is compiled by CI with -m32 alone and is in no
# compile database, nor are the Windows build's own files (src/*/windows/, compiled by MinGW
# with Windows' headers). The benchmarks and the fuzz targets are not checked.
git ls-files 'src/*.cpp' 'host/*.cpp' 'tools/*.cpp' 'tests/*.cpp' | grep -v '^tests/abi/' |
  grep -v '^src/.*/windows/' >"$work/sources"
tidy_checked=$(wc -l <"$work/sources")
mkdir "$work/tidy"
start=$(date +%s)
# Each file's report goes to its own file, named after the path, with the exit status last.
# -Wno-error keeps the build's -Werror from turning Clang's warnings into compile errors, so
# they are reported under their check names like any other finding; GCC-only warning options
# are not Clang's business.
xargs -r -n 1 -P "$jobs" sh -c '
  out="$1/$(printf %s "$3" | tr / _)"
  clang-tidy -p "$2" --quiet --extra-arg=-Wno-error --extra-arg=-Wno-unknown-warning-option \
    "$3" >"$out" 2>&1
  echo "exit $?" >>"$out"' sh "$work/tidy" "$build" <"$work/sources"
elapsed=$(($(date +%s) - start))

# One line per finding, "path:line:col: kind: message [check]", with the path made relative;
# a header's finding appears once however many files include it. Notes and code excerpts
# follow their finding in the detailed report.
awk -v root="$root/" -v detail="$work/detail" '
  function rel(s) { return index(s, root) == 1 ? substr(s, length(root) + 1) : s }
  FNR == 1 { current = "" }
  /^\/.*:[0-9]+:[0-9]+: (warning|error): .*\[[^]]+\]$/ {
    key = rel($0)
    current = ""
    if (!(key in seen)) { seen[key] = 1; order[++n] = key; current = key }
    next
  }
  /^[0-9]+ (warnings?|errors?) generated\.$/ || /^exit [0-9]+$/ { next }
  /^Suppressed / || /^Use -header-filter/ || /^Error while processing/ { next }
  current != "" { text[current] = text[current] rel($0) "\n" }
  END {
    for (i = 1; i <= n; i++) {
      print order[i]
      printf "%s\n%s", order[i], text[order[i]] >detail
    }
  }' "$work"/tidy/* >"$work/findings"
: >>"$work/detail"

# Files whose run failed without a finding to show for it (a crash, a file missing from the
# compile database) fail the check on their own.
tidy_broken=()
for out in "$work"/tidy/*; do
  status=$(tail -n 1 "$out")
  [ "$status" = "exit 0" ] && continue
  grep -qE '^/.*:[0-9]+:[0-9]+: (warning|error): .*\[[^]]+\]$' "$out" && continue
  tidy_broken+=("$out")
done

tidy_fail=0
tidy_pending=0
: >"$work/counts"
while read -r finding; do
  file=${finding%%:*}
  check=${finding##*[}
  check=${check%]}
  check=${check%,-warnings-as-errors}
  if is_pending "$file"; then
    tidy_pending=$((tidy_pending + 1))
    echo "pending $check" >>"$work/counts"
    echo "clang-tidy (pending): $finding"
  else
    tidy_fail=$((tidy_fail + 1))
    echo "strict $check" >>"$work/counts"
    # The finding with its notes and the code it points at.
    awk -v key="$finding" '
      $0 == key { show = 1; print "clang-tidy: " $0; next }
      /^[^ ].*:[0-9]+:[0-9]+: (warning|error): .*\[[^]]+\]$/ { show = 0 }
      show' "$work/detail"
  fi
done <"$work/findings"

for out in "${tidy_broken[@]}"; do
  echo "clang-tidy: the run failed with no finding to show:"
  sed 's/^/  /' "$out" | head -20
done

# --- Summary ------------------------------------------------------------------------------
echo
echo "== Static checks =="
echo "clang-format: $format_checked files, $format_fail unformatted, $format_pending unformatted in pending paths"
echo "clang-tidy:   $tidy_checked files in ${elapsed}s, $tidy_fail findings, $tidy_pending in pending paths, ${#tidy_broken[@]} failed runs"
if [ -s "$work/counts" ]; then
  echo "Findings per check (failing / pending):"
  awk '{ total[$2]++; if ($1 == "strict") strict[$2]++; else pend[$2]++ }
    END { for (c in total) printf "  %-60s %4d / %d\n", c, strict[c], pend[c] }' \
    "$work/counts" | sort
fi
if [ ${#pending[@]} -gt 0 ]; then
  echo "Pending paths (reported, not failing): ${pending[*]}"
fi
if [ $((format_fail + tidy_fail + ${#tidy_broken[@]})) -gt 0 ]; then
  echo "FAILED. Fix formatting with: clang-format -i <file>; see each clang-tidy finding above."
  exit 1
fi
echo "OK"
