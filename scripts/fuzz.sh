#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs them:
#   scripts/fuzz.sh [SECONDS] [TARGET...]     (default 60 seconds each; every target)
# TARGET is score_reader_fuzz (score files), jianpu_fuzz (the shorthand and typesetter) or
# musicxml_reader_fuzz (MusicXML and compressed .mxl).
# Inputs that a run finds are kept in build/fuzz/corpus-TARGET for the next run; a crash, a
# failed check or a leak stops the run, leaves the input as build/fuzz/crash-* and fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(score_reader_fuzz jianpu_fuzz musicxml_reader_fuzz)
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
  corpus="$build/corpus-$target"
  mkdir -p "$corpus"
  case "$target" in
    # Score files are small; longer inputs only slow the search down. The memory limit is
    # far above what any input of that length may take.
    score_reader_fuzz) extra=("$build/fuzz/seeds" -max_len=1024) ;;
    # Songs are text; the dictionary holds the shorthand's tokens.
    jianpu_fuzz) extra=("$root/fuzz/jianpu_seeds" -max_len=4096 -dict="$root/fuzz/jianpu.dict") ;;
    # A MusicXML document needs room for its elements; the dictionary holds them.
    musicxml_reader_fuzz) extra=("$build/fuzz/musicxml-seeds" -max_len=8192 -dict="$root/fuzz/musicxml.dict") ;;
    *) echo "Unknown fuzz target: $target" >&2; exit 2 ;;
  esac
  echo "== $target"
  "$build/fuzz/$target" "$corpus" "${extra[@]}" \
    -max_total_time="$seconds" -rss_limit_mb=1024 -timeout=10 \
    -artifact_prefix="$build/" -print_final_stats=1
done
