#!/usr/bin/env bash
# Builds and runs every test twice: a normal build (build-test/) and one with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), where any
# finding fails the run. The sanitizer stage also runs the fuzz targets for a
# bounded time each, built with clang's libFuzzer (build-fuzz/). Tests that need a real display run under Xvfb with the
# openbox window manager, started here.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/deps.sh --test

jobs=$(nproc)
xvfb_pid=""
wm_pid=""
cleanup() {
  if [[ -n "$wm_pid" ]]; then
    # The watching shell first, so that it reports no ending of ours.
    local wm
    wm=$(pgrep -P "$wm_pid" || true)
    kill "$wm_pid" 2>/dev/null || true
    [[ -n "$wm" ]] && kill $wm 2>/dev/null || true
  fi
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# A private X server for the display tests; the caller's display is never used.
for n in $(seq 90 140); do
  if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    break
  fi
done
for _ in $(seq 1 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
# Should the window manager end before the tests do, the log says so: the
# window tests that fail then fail for want of it.
(
  status=0
  openbox >/dev/null 2>&1 || status=$?
  echo "test.sh: the window manager (openbox) ended with status $status" >&2
) &
wm_pid=$!
# The window tests need the window manager to have taken over the screen.
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
# The display tests read the X screen, which the program never does on a
# Wayland desktop; the wayland suite starts a Weston of its own.
unset WAYLAND_DISPLAY XDG_SESSION_TYPE

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

echo "== normal build =="
run_suite build-test
echo "== sanitizer build (address, undefined) =="
run_suite build-asan -DQUINTREL_SANITIZE=ON
echo "== fuzz targets (clang, libFuzzer, address, undefined; 30 s each) =="
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUINTREL_FUZZ=ON -DQUINTREL_BUILD_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target quintrel_fuzzers
ctest --test-dir build-fuzz -L fuzz --output-on-failure
