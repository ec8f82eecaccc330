#!/usr/bin/env bash
# Builds the fuzz targets of the readers of outside input with clang and libFuzzer and runs
# each in turn:
#   scripts/fuzz.sh [SECONDS] [TARGET...]   (default 60 s each; every target)
# Targets: score_reader_fuzz (score files), musicxml_reader_fuzz (MusicXML and .mxl).
# Inputs that a run finds are kept in build/fuzz/corpus-TARGET for the next run; a crash, a
# failed check or a leak stops the run, leaves the input as build/fuzz/crash-* and fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(score_reader_fuzz musicxml_reader_fuzz)
source "$root/scripts/deps.sh"
tonvela_install_deps

build="${TONVELA_FUZZ_BUILD:-$root/build/fuzz}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTONVELA_FUZZ=ON \
      -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in "${targets[@]}"; do
  # Each target's seeds, and the longest input worth trying: score files are small, a
  # MusicXML document needs room for its elements. The memory limit is far above what any
  # input of that length may take.
  case "$target" in
    score_reader_fuzz) seeds="$build/fuzz/seeds"; options=(-max_len=1024) ;;
    musicxml_reader_fuzz) seeds="$build/fuzz/musicxml-seeds"; options=(-max_len=8192 -dict="$root/fuzz/musicxml.dict") ;;
    *) echo "unknown fuzz target: $target" >&2; exit 2 ;;
  esac
  corpus="$build/corpus-$target"
  # The corpus of earlier runs of the score reader was kept in build/fuzz/corpus.
  [ "$target" = score_reader_fuzz ] && [ -d "$build/corpus" ] && [ ! -d "$corpus" ] && mv "$build/corpus" "$corpus"
  mkdir -p "$corpus"
  echo "== $target, ${seconds} s"
  "$build/fuzz/$target" "$corpus" "$seeds" "${options[@]}" \
    -max_total_time="$seconds" -rss_limit_mb=1024 -timeout=10 \
    -artifact_prefix="$build/" -print_final_stats=1
done
