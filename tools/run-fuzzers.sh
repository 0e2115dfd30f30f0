#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz (or $FUZZ_BUILD) and runs each one for
# a bounded time over a copy of its seed corpus in fuzz/corpus/<name>/. Any crash, sanitizer
# report, leak, timeout or out-of-memory fails the run; the input that caused it is kept in
# <build>/fuzz-artifacts/<target>/.
#
#   tools/run-fuzzers.sh [SECONDS_PER_TARGET] [TARGET...]     (default 60 s, every fuzz_* target)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-60}
shift || true
build=${FUZZ_BUILD:-build-fuzz}

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DBUILD_FUZZERS=ON >/dev/null
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(sed -n 's/^FuzzTarget(\(fuzz_[a-z_]*\).*/\1/p' fuzz/CMakeLists.txt)
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export LSAN_OPTIONS=suppressions=$root/tools/sanitizers/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The seed folder of a target: fuzz/corpus/<name without fuzz_>, or its first word
# (fuzz_archive_directory reads fuzz/corpus/archive).
seeds_of() {
  local name=${1#fuzz_}
  if [ -d "fuzz/corpus/$name" ]; then echo "fuzz/corpus/$name"; else echo "fuzz/corpus/${name%%_*}"; fi
}

failed=()
for target in "${targets[@]}"; do
  seeds=$(seeds_of "$target")
  work=$build/fuzz-work/$target
  artifacts=$build/fuzz-artifacts/$target
  rm -rf "$work"
  mkdir -p "$work" "$artifacts"
  # New inputs go to a scratch folder, so the run never changes the seeds in the tree.
  # Wave headers declare sizes far beyond libFuzzer's default 4 KiB inputs; let the bytes be
  # there too.
  extra=()
  if [ "$target" = fuzz_wave ]; then extra=(-max_len=262144); fi
  echo "== $target: ${seconds}s over $seeds"
  if ! (cd "$work" && "$root/$build/bin/$target" "${extra[@]}" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 \
        -artifact_prefix="$root/$artifacts/" . "$root/$seeds" >"$root/$artifacts/log.txt" 2>&1); then
    failed+=("$target")
    tail -n 60 "$artifacts/log.txt"
  else
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$artifacts/log.txt" | tr '\n' ' '
    echo
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzers that found a problem: ${failed[*]} (inputs in $build/fuzz-artifacts/)" >&2
  exit 1
fi
echo "All ${#targets[@]} fuzzers ran ${seconds}s each without a finding."
