#!/usr/bin/env bash
# The whole test suite's time: runs every test of a built preset with ctest
# (as scripts/test runs them, without set-up or build) and prints its wall
# time and its processor time (user + system of ctest and every test process).
# The figure to watch is the debug preset's: reference counts and the frame
# hub are in every test, and the debug build shows their cost most plainly.
#
# usage: bench/suite-time.sh [PRESET|BUILD_DIR] [CTEST_ARGS...]
#   PRESET     debug (the default), relwithdebinfo or asan: its build folder
#              (build/debug, build/rel, build/asan) must be built already
#   BUILD_DIR  any built test folder instead (holding CTestTestfile.cmake)
#   CTEST_ARGS go to ctest after the defaults (-j$(nproc) --output-on-failure),
#              e.g. -j4 on a shared machine or -R '^mining\.' for one folder
# The last lines are
#   suite-time: wall <seconds> s, cpu <seconds> s (user <s>, system <s>), ctest exit <code>
# so runs on different commits can be compared (take the best of a few: the
# machine's other work blurs the wall time more than the processor time).
# The exit code is ctest's.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target="${1:-debug}"
[[ $# -gt 0 ]] && shift
if [[ -f "$target/CTestTestfile.cmake" ]]; then
  dir="$(cd "$target" && pwd)"
else
  case "$target" in
    debug) dir="$root/build/debug" ;;
    relwithdebinfo) dir="$root/build/rel" ;;
    asan) dir="$root/build/asan" ;;
    *) dir="$root/build/$target" ;;
  esac
fi
if [[ ! -f "$dir/CTestTestfile.cmake" ]]; then
  echo "suite-time: $dir holds no built tests (build the preset first: cmake --build --preset $target)" >&2
  exit 2
fi

# The environment scripts/test gives the tests: no sound card, no session
# bus, no shader cache on disk, drawing on the calling thread.
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
export DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-disabled:}"
export MESA_SHADER_CACHE_DISABLE="${MESA_SHADER_CACHE_DISABLE:-true}"
export LP_NUM_THREADS="${LP_NUM_THREADS:-0}"
display=()
if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null 2>&1; then
  display=(xvfb-run -a -s "-screen 0 1280x720x24")
fi

times_file="$(mktemp)"
trap 'rm -f "$times_file"' EXIT
start="$(date +%s.%N)"
# GNU time reports the processor time of ctest and of all the processes it waited for.
(cd "$dir" && /usr/bin/time -o "$times_file" -f '%U %S' "${display[@]}" \
  ctest --output-on-failure -j"$(nproc)" "$@")
status=$?
end="$(date +%s.%N)"
read -r user system < "$times_file" || { user=0; system=0; }
awk -v s="$start" -v e="$end" -v u="$user" -v y="$system" -v c="$status" 'BEGIN {
  printf "suite-time: wall %.1f s, cpu %.1f s (user %.1f, system %.1f), ctest exit %d\n", e - s, u + y, u, y, c
}'
exit "$status"
