#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the editor need, when missing.
# Sourced by run.sh and test.sh.
tonvela_install_deps() {
  local wanted=(cmake ninja-build g++ qt6-base-dev qt6-qpa-plugins libqt6printsupport6
                qt6-svg-dev qt6-translations-l10n libqpdf-dev libcups2-dev pkg-config libzip-dev
                libgtest-dev libbenchmark-dev fonts-noto-cjk fonts-dejavu-core fonts-liberation2 poppler-utils desktop-file-utils
                clang libclang-rt-dev "$@")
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
