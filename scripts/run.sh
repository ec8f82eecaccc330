#!/usr/bin/env bash
# Installs what is missing, builds the release build and starts the editor: scripts/run.sh [FILE]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/deps.sh"
tonvela_install_deps run

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTONVELA_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "tonvela: no display found (set DISPLAY or WAYLAND_DISPLAY to start the editor)" >&2
  exit 1
fi
exec "$build/src/app/tonvela" "$@"
