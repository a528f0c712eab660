#!/usr/bin/env bash
# Installs the Debian packages Quintrel needs to build, test and run, when
# they are missing. Needs root, or sudo.
#   scripts/deps.sh          build, run and package
#   scripts/deps.sh --test   also what the test suites use
set -euo pipefail

packages=(
  build-essential cmake
  qt6-base-dev libgl-dev
  pkgconf libxcb1-dev
  libjpeg62-turbo-dev
  nlohmann-json3-dev libxbyak-dev
  fonts-liberation
  librsvg2-bin dpkg-dev
)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(
    googletest libgtest-dev libgmock-dev
    xvfb openbox xauth x11-utils xdotool procps
    weston xwayland
    qemu-user
    locales
    desktop-file-utils appstream lintian groff man-db file
    clang libclang-rt-14-dev
    chromium
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing Debian packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "error: missing packages (${missing[*]}) and neither root nor sudo is available to install them" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
