#!/usr/bin/env bash
# The processor time (user + system) of the optimised program's first
# headless frame, `Kelvane --headless --frames 1`, against the same run of an
# earlier commit's program, measured side by side on this machine: the two
# programs run in turns, each from its own source folder with a fresh
# storage folder, and the means and their ratio are printed. Each program
# first runs once untimed, so no timed run pays for reading its executable
# in from disk (the first start after a build does, some 15 ms of processor
# time more); bench/StartUpBench.cpp measures the same way, with the same
# arguments.
#
# usage: bench/startup-against.sh [COMMIT [RUNS]]   (defaults: f7f54b9, 30)
# The goal is a ratio of at most 1/3. The earlier program is built once into
# build/startup-base-<commit>/ (with the compiler cache, when there is one).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
base_commit="${1:-f7f54b9}"
runs="${2:-30}"
base_id="$(git -C "$root" rev-parse --short=12 "$base_commit^{commit}")"
base_dir="$root/build/startup-base-$base_id"

echo "startup-against: building this tree's program (relwithdebinfo)" >&2
(cd "$root" && cmake --preset relwithdebinfo >/dev/null && cmake --build build/rel --target Kelvane >/dev/null)
current="$root/build/rel/Kelvane"

if [[ ! -x "$base_dir/build/Kelvane" ]]; then
  echo "startup-against: building the program of $base_id" >&2
  rm -rf "$base_dir"
  mkdir -p "$base_dir/src"
  git -C "$root" archive "$base_id" | tar -x -C "$base_dir/src"
  cmake -S "$base_dir/src" -B "$base_dir/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCRAGMERE_TESTS=OFF -DCRAGMERE_BENCH=OFF >/dev/null
  cmake --build "$base_dir/build" --target Kelvane >/dev/null
fi
earlier="$base_dir/build/Kelvane"

# Prints the user and system seconds of one run of program $1 started in folder $2.
one_run() {
  local home status
  home="$(mktemp -d)"
  TIMEFORMAT='%3U %3S'
  status=0
  { time (cd "$2" && CRAGMERE_DATA_HOME="$home" ALSOFT_DRIVERS=null "$1" --headless --frames 1 >/dev/null 2>&1) ; } \
    2>"$home.time" || status=$?
  cat "$home.time"
  rm -rf "$home" "$home.time"
  if ((status != 0)); then
    echo "startup-against: $1 ended with status $status" >&2
    return 1
  fi
}

times="$(mktemp)"
trap 'rm -f "$times"' EXIT
one_run "$earlier" "$base_dir/src" >/dev/null
one_run "$current" "$root" >/dev/null
for ((i = 0; i < runs; ++i)); do
  echo "base $(one_run "$earlier" "$base_dir/src")" >>"$times"
  echo "now $(one_run "$current" "$root")" >>"$times"
done

awk -v runs="$runs" -v id="$base_id" '
  { total[$1] += $2 + $3 }
  END {
    ratio = total["now"] / total["base"]
    printf "runs: %d each\n%s: %.1f ms of processor time\nthis tree: %.1f ms of processor time\n", runs, id, 1000 * total["base"] / runs, 1000 * total["now"] / runs
    printf "ratio: %.3f (goal: at most 0.333)\n%s\n", ratio, ratio <= 1 / 3 ? "goal met" : "goal missed"
  }' "$times"
