#!/usr/bin/env bash
# Builds the score-file reader's fuzz target with clang and libFuzzer and runs it:
#   scripts/fuzz.sh [SECONDS]        (default 60)
# Inputs that the run finds are kept in build/fuzz/corpus for the next run; a crash, a
# failed check or a leak stops the run, leaves the input as build/fuzz/crash-* and fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
source "$root/scripts/deps.sh"
tonvela_install_deps

build="${TONVELA_FUZZ_BUILD:-$root/build/fuzz}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTONVELA_FUZZ=ON \
      -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"

mkdir -p "$build/corpus"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Score files are small; longer inputs only slow the search down. The memory limit is far
# above what any input of that length may take.
"$build/fuzz/score_reader_fuzz" "$build/corpus" "$build/fuzz/seeds" \
  -max_total_time="$seconds" -max_len=1024 -rss_limit_mb=1024 -timeout=10 \
  -artifact_prefix="$build/" -print_final_stats=1
