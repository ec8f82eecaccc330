#!/usr/bin/env bash
# Builds the fuzz targets (one per outside input) with clang and libFuzzer and runs each:
#   scripts/fuzz.sh [SECONDS] [NAME...]   (default 60 seconds per target; all targets)
# NAME_fuzz is the target: score_reader (score files), recovery_note, open_request (the
# hand-over), jianpu (the shorthand and the typesetter), musicxml_reader (MusicXML, .mxl),
# readback (the song reader over lists of score objects).
# A target starts from the seeds that the build writes (build/fuzz/fuzz/seeds/NAME) and
# those kept in fuzz/seeds/NAME, when there are any, with its dictionary fuzz/NAME.dict. Inputs that a run finds are kept in
# build/fuzz/corpus/NAME for the next run; a crash, a failed check or a leak stops the run,
# leaves the input as build/fuzz/NAME-crash-* and fails.
# The shorthand and MusicXML targets run twice: on short inputs for two thirds of the time,
# then on long ones (whole songs, measures of hundreds of notes), where the work that grows
# with a bar, a measure or a verse is; these start from the seeds each time, keep their finds
# of this run in build/fuzz/corpus/NAME-long and leave a crash as build/fuzz/NAME-long-crash-*.
# Each run ends with one line: "fuzz NAME (short inputs): RUNS runs in SECONDS s".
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

# libFuzzer leaves out every dictionary entry longer than 64 bytes without a word: refused
# here, so that an entry never silently does nothing.
check_dictionary() {
  local long
  long="$(LC_ALL=C awk '!/^[ \t]*#/ && NF {
      entry = $0; sub(/^[^"]*"/, "", entry); sub(/"[ \t\r]*$/, "", entry)
      gsub(/\\(x[0-9A-Fa-f][0-9A-Fa-f]|.)/, "X", entry)
      if (length(entry) > 64) print FILENAME ":" FNR ": " length(entry) " bytes" }' "$1")"
  if [ -n "$long" ]; then
    echo "Dictionary entries longer than libFuzzer's 64 bytes:" >&2
    echo "$long" >&2
    exit 1
  fi
}

# Runs NAME_fuzz: run NAME LABEL MAX_LEN SECONDS CORPUS [INPUT_FOLDER... ] [-- OPTION...].
# New finds go to CORPUS, the first folder; the run's output is also kept in build/fuzz/logs.
run() {
  local name="$1" label="$2" max_len="$3" run_seconds="$4"
  shift 4
  local inputs=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do inputs+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  local kind="${label:+ ($label inputs)}"
  local log="$build/logs/$name${label:+-$label}.log"
  echo "== ${name}_fuzz${kind}: up to $max_len bytes, ${run_seconds} s"
  mkdir -p "${inputs[0]}" "$build/logs"
  local started=$SECONDS status=0
  "$build/fuzz/${name}_fuzz" "${inputs[@]}" "$@" -max_len="$max_len" \
    -max_total_time="$run_seconds" -rss_limit_mb=1024 -timeout=10 -print_final_stats=1 2>&1 | tee "$log" \
    || status=$?
  local runs
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  if [ "$status" -eq 0 ]; then
    echo "fuzz $name$kind: ${runs:-?} runs in $((SECONDS - started)) s"
  else
    echo "fuzz $name$kind: FAILED after ${runs:-?} runs in $((SECONDS - started)) s, its log is $log"
  fi
  return "$status"
}

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for target in "$build"/fuzz/*_fuzz; do names+=("$(basename "$target" _fuzz)"); done
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The long run's share of a target's time: a third, at least a second.
long_seconds=$((seconds / 3 > 0 ? seconds / 3 : 1))
short_seconds=$((seconds - long_seconds > 0 ? seconds - long_seconds : 1))
for name in "${names[@]}"; do
  seeds=()
  [ -d "$build/fuzz/seeds/$name" ] && seeds+=("$build/fuzz/seeds/$name")
  [ -d "$root/fuzz/seeds/$name" ] && seeds+=("$root/fuzz/seeds/$name")
  dict=()
  if [ -f "$root/fuzz/$name.dict" ]; then
    check_dictionary "$root/fuzz/$name.dict"
    dict=(-dict="$root/fuzz/$name.dict")
  fi
  # Scores, notes and requests are small, songs and MusicXML documents need room for their
  # text; longer inputs only slow the search down, so the long run (64 KB of shorthand,
  # 128 KB of MusicXML, taking the full length at once) has a share of its own. The limits
  # of one input, 10 s and 1 GB, are far above what any input of those lengths should take.
  case "$name" in
    jianpu) short=4096 long=65536 ;;
    musicxml_reader) short=8192 long=131072 ;;
    readback) short=8192 long= ;;
    *) short=1024 long= ;;
  esac
  corpus="$build/corpus/$name"
  if [ -z "$long" ]; then
    run "$name" "" "$short" "$seconds" "$corpus" "${seeds[@]}" -- "${dict[@]}" -artifact_prefix="$build/$name-"
    continue
  fi
  run "$name" short "$short" "$short_seconds" "$corpus" "${seeds[@]}" -- "${dict[@]}" -artifact_prefix="$build/$name-"
  # Afresh from the seeds each time: libFuzzer reads every input it is given before it keeps
  # to its time, and reading the finds of earlier runs, short or long, would soon take more
  # than the long run's share.
  rm -rf "$corpus-long"
  run "$name" long "$long" "$long_seconds" "$corpus-long" "${seeds[@]}" -- "${dict[@]}" \
    -len_control=0 -artifact_prefix="$build/$name-long-"
done
