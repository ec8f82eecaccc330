#!/usr/bin/env bash
# Builds the fuzz targets (one per outside input) with clang and libFuzzer and runs each:
#   scripts/fuzz.sh [SECONDS] [NAME...]   (default 60 seconds per target; all targets)
# NAME_fuzz is the target: score_reader (score files), recovery_note, open_request (the
# hand-over), jianpu (the shorthand and the typesetter), musicxml_reader (MusicXML, .mxl).
# A target starts from the seeds that the build writes (build/fuzz/fuzz/seeds/NAME) and
# those kept in fuzz/seeds/NAME, when there are any, with its dictionary fuzz/NAME.dict. Inputs that a run finds are kept in
# build/fuzz/corpus/NAME for the next run; a crash, a failed check or a leak stops the run,
# leaves the input as build/fuzz/NAME-crash-* and fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true
source "$root/scripts/deps.sh"
tonvela_install_deps run fuzz

build="${TONVELA_FUZZ_BUILD:-$root/build/fuzz}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTONVELA_FUZZ=ON \
      -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for target in "$build"/fuzz/*_fuzz; do names+=("$(basename "$target" _fuzz)"); done
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for name in "${names[@]}"; do
  echo "== ${name}_fuzz, ${seconds} s"
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  inputs=("$corpus")
  [ -d "$build/fuzz/seeds/$name" ] && inputs+=("$build/fuzz/seeds/$name")
  [ -d "$root/fuzz/seeds/$name" ] && inputs+=("$root/fuzz/seeds/$name")
  options=()
  [ -f "$root/fuzz/$name.dict" ] && options+=(-dict="$root/fuzz/$name.dict")
  # Scores, notes and requests are small, songs and MusicXML documents need room for their
  # text; longer inputs only slow the search down. The memory limit is far above what any
  # input of that length may take.
  case "$name" in
    jianpu) options+=(-max_len=4096) ;;
    musicxml_reader) options+=(-max_len=8192) ;;
    *) options+=(-max_len=1024) ;;
  esac
  "$build/fuzz/${name}_fuzz" "${inputs[@]}" "${options[@]}" \
    -max_total_time="$seconds" -rss_limit_mb=1024 -timeout=10 \
    -artifact_prefix="$build/$name-" -print_final_stats=1
done
