# Shared by the install and package test scripts: settings, and ways to fail
# or skip with a message.
set -euo pipefail

: "${QUINTREL_SOURCE_DIR:?}" "${QUINTREL_BUILD_DIR:?}" "${QUINTREL_VERSION:?}" "${QUINTREL_APP_ID:?}"
: "${QUINTREL_INSTALL_ROOT:?}" "${QUINTREL_PACKAGE_DIR:?}" "${QUINTREL_TEST_DATA:?}"

root=$QUINTREL_INSTALL_ROOT
prefix=$root/usr
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

skip() {
  echo "SKIPPED: $*"
  exit 77
}

# Skips when one of the commands is missing: scripts/deps.sh --test installs them.
need() {
  local missing=()
  for command in "$@"; do
    command -v "$command" >/dev/null 2>&1 || missing+=("$command")
  done
  ((${#missing[@]} == 0)) || skip "missing ${missing[*]} (scripts/deps.sh --test installs it)"
}

finish() {
  if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}

# The options quintrel-cli's --help names ("--json", ...), one a line.
help_options() {
  "$1" --help | grep -oE -- '(^|[[:space:],(])--[a-z][a-z-]*' | grep -oE -- '--[a-z-]+' | sort -u
}

# Everything the installation holds besides the two programs, relative to the
# prefix.
installed_files=(
  bin/quintrel
  bin/quintrel-cli
  "share/applications/$QUINTREL_APP_ID.desktop"
  share/icons/hicolor/scalable/apps/quintrel.svg
  share/icons/hicolor/16x16/apps/quintrel.png
  share/icons/hicolor/32x32/apps/quintrel.png
  share/icons/hicolor/48x48/apps/quintrel.png
  share/icons/hicolor/256x256/apps/quintrel.png
  "share/metainfo/$QUINTREL_APP_ID.metainfo.xml"
  share/man/man1/quintrel.1.gz
  share/man/man1/quintrel-cli.1.gz
  share/bash-completion/completions/quintrel-cli
  share/doc/quintrel/copyright
  share/doc/quintrel/changelog.gz
)
