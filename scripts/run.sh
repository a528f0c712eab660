#!/usr/bin/env bash
# Builds Quintrel and starts it: the desktop program when there is a display,
# quintrel-cli otherwise. Arguments are passed on to quintrel-cli.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake -S . -B build -DQUINTREL_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" >/dev/null

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec build/app/quintrel
fi
echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): running quintrel-cli instead." >&2
exec build/cli/quintrel-cli "$@"
