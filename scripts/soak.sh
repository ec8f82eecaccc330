#!/usr/bin/env bash
# The long run of the randomised two-window editing test under the sanitizers, with saves
# to a file in a scratch folder and autosaves among its steps:
#   scripts/soak.sh [STEPS]          (default 100000 steps, shared among the test's rounds)
# Each run draws a fresh seed and prints it first ("TONVELA_SOAK_SEED=N ..."); a failure is
# repeated with that seed and the same steps: TONVELA_SOAK_SEED=N scripts/soak.sh STEPS.
# CI runs the same test with its short default, on a fresh seed, through scripts/test.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
steps="${1:-100000}"
source "$root/scripts/deps.sh"
tonvela_install_deps run test

build="${TONVELA_TEST_BUILD:-$root/build/test}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DTONVELA_SANITIZE=ON -DTONVELA_TESTS=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target view_test

export QT_QPA_PLATFORM=offscreen
export TONVELA_SCREEN_WIDTH=1280
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp"
TONVELA_SOAK_STEPS="$steps" "$build/tests/view/view_test" --gtest_filter='TwoViews.RandomEdits*'
