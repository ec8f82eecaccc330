#!/usr/bin/env bash
# Installs the Debian packages that are missing from the groups named:
#   tonvela_install_deps GROUP...
# run   building and running the editor (run.sh, and every script that builds)
# test  the test suite and the benchmarks: GoogleTest, Google Benchmark, and the tools the
#       tests read their output back with (test.sh, soak.sh)
# fuzz  the fuzz targets: clang with libFuzzer (fuzz.sh, test.sh)
# Sourced by the scripts.
tonvela_install_deps() {
  local wanted=()
  local group
  for group in "$@"; do
    case "$group" in
      run) wanted+=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-qpa-plugins libqt6printsupport6
                    qt6-svg-dev qt6-translations-l10n libqpdf-dev libcups2-dev libzip-dev libfluidsynth-dev fluid-soundfont-gm
                    fonts-noto-cjk fonts-dejavu-core fonts-liberation2) ;;
      test) wanted+=(libgtest-dev libbenchmark-dev poppler-utils desktop-file-utils libxml2-utils timgm6mb-soundfont) ;;
      fuzz) wanted+=(clang libclang-rt-dev) ;;
      *) echo "deps.sh: no group of packages named '$group'" >&2; return 1 ;;
    esac
  done
  local missing=()
  local p
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
