#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer test build and runs every test through CTest,
# then builds the release configuration with its tests.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/deps.sh"
tonvela_install_deps run test fuzz

build="${TONVELA_TEST_BUILD:-$root/build/test}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DTONVELA_SANITIZE=ON -DTONVELA_TESTS=ON -DTONVELA_BENCH=ON
cmake --build "$build" --parallel "$(nproc)"

export QT_QPA_PLATFORM=offscreen
export TONVELA_SCREEN_WIDTH=1280
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"

# Every outside input under its fuzzer for a short while (seconds per target); scripts/fuzz.sh
# runs them longer. Their progress lines go to a log; each run's line (target, inputs run,
# seconds) is shown, and on a failure the end of the log.
fuzz_log="$root/build/fuzz.log"
mkdir -p "$root/build"
if "$root/scripts/fuzz.sh" "${TONVELA_FUZZ_SECONDS:-10}" >"$fuzz_log" 2>&1; then
  grep -E '^fuzz ' "$fuzz_log"
else
  tail -n 60 "$fuzz_log"
  grep -E '^fuzz ' "$fuzz_log" || true
  echo "A fuzz run failed; its log is $fuzz_log" >&2
  exit 1
fi

# The optimised build must compile too, tests included, as a release build with the default
# options makes it: the optimiser brings warnings of its own. Built only; the tests ran above.
# A folder of its own, so that it and the one scripts/run.sh keeps do not reconfigure each other.
release="${TONVELA_RELEASE_BUILD:-$root/build/release-tests}"
cmake -S "$root" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTONVELA_TESTS=ON >/dev/null
cmake --build "$release" --parallel "$(nproc)"
