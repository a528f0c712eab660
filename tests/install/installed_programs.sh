#!/usr/bin/env bash
# The installed programs run from anywhere, away from the source and build
# folders, and behave as built.
source "$(dirname "$0")/common.sh"

cli=$prefix/bin/quintrel-cli
gui=$prefix/bin/quintrel
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# One version, from CMake, in both programs.
[[ $("$cli" --version) == "quintrel-cli $QUINTREL_VERSION" ]] || fail "quintrel-cli --version: $("$cli" --version)"
# --help and --version answer without a display and without opening a window.
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$gui" --version) || fail "quintrel --version failed"
[[ $version == "quintrel $QUINTREL_VERSION" ]] || fail "quintrel --version: $version"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$gui" --help | grep -q '^Usage: quintrel ' ||
  fail "quintrel --help prints no usage"

# A recorded processor, listed by the installed program exactly as by the
# one in the build folder.
recording=$(ls "$QUINTREL_TEST_DATA"/cpuid/GenuineIntel0000F24_*_CPUID.txt | head -n 1)
cp "$recording" "$work/recorded.txt"
if installed=$("$cli" --load recorded.txt 2>"$work/stderr"); then
  built=$("$QUINTREL_BUILD_DIR/cli/quintrel-cli" --load recorded.txt)
  [[ $installed == "$built" ]] || fail "the installed quintrel-cli lists the recording differently from the built one"
  grep -q '^Codename; *Northwood$' <<<"$installed" || fail "no Northwood codename in: $installed"
  [[ ! -s $work/stderr ]] || fail "quintrel-cli --load wrote to standard error: $(cat "$work/stderr")"
else
  fail "quintrel-cli --load recorded.txt failed: $(cat "$work/stderr")"
fi

# Without a display the desktop program says in one line that quintrel-cli
# needs none, and fails.
if message=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$gui" 2>&1); then
  fail "quintrel without a display succeeded"
fi
[[ $message == "quintrel: "*"quintrel-cli needs none" ]] || fail "quintrel without a display: $message"

# The programs write nothing where they were started unless asked.
[[ $(ls -A "$work") == $'recorded.txt\nstderr' ]] || fail "files left in the working directory: $(ls -A "$work")"
finish
