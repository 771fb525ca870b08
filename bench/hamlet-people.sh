#!/usr/bin/env bash
# What a shown NPC costs the running game: the optimised program, headless on
# a fixed seed, plays a new game into the hamlet (the warden's errand taken,
# her path to the hamlet, the walk east to its furnace) and stays there; the same run is made with the
# hamlet's people removed and with them at 4 times their number (each of the
# hamlet's NPC placements repeated three more times, a few tiles apart). The
# program's processor time (user + system) of each run is compared:
#   per NPC a frame = (time with 4x - time with none) / (people x frames there)
# Each game folder is a copy of data/ beside the program's own working folder.
# A new game starts at six in the morning and a game hour is 1,500 frames:
# 18,000 frames in the hamlet end before eight in the evening, when the
# villagers go to bed.
#
# usage: bench/hamlet-people.sh [FRAMES_IN_HAMLET [RUNS]]   (defaults: 18000, 5)
# The optimised program must be built (build/rel/Kelvane; KELVANE=path runs another). Prints the best
# (smallest) time of each variant over the runs and the figure per NPC.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${KELVANE:-$root/build/rel/Kelvane}"
stay="${1:-18000}"
runs="${2:-5}"
[[ -x "$program" ]] || { echo "hamlet-people: build build/rel/Kelvane first" >&2; exit 2; }

work="$(mktemp -d /tmp/cragmere-hamlet-XXXXXX)"
trap 'rm -rf "$work"' EXIT

# The new game from the title screen, the walk to the warden, her errand
# taken, her menu's first entry, the walk east: the hamlet is shown from about frame 1000, the miner
# stands by the furnace from frame 1100.
arrive=1100
cat > "$work/input.txt" <<'IN'
140 key down Return
143 key up Return
165 key down Return
168 key up Return
175 key down Down
177 key up Down
179 key down Down
181 key up Down
183 key down Down
185 key up Down
187 key down Down
189 key up Down
191 key down Down
193 key up Down
195 key down Down
197 key up Down
199 key down Down
201 key up Down
210 key down Return
213 key up Return
330 key down Right
349 key up Right
390 key down Return
392 key up Return
530 key down Return
533 key up Return
580 key down Return
583 key up Return
690 key down Return
693 key up Return
750 key down Return
752 key up Return
870 key down Return
873 key up Return
930 key down S
933 key up S
960 key down Return
963 key up Return
1030 key down Right
1090 key up Right
IN
frames=$((arrive + stay))

# A game folder whose hamlet holds its people `times` times (0: none).
make_folder() {
  local dir="$1" times="$2"
  mkdir -p "$dir"
  cp -r "$root/data" "$dir/data"
  python3 - "$dir/data/core/defs/hamlet.xml" "$times" <<'PY'
import re, sys
path, times = sys.argv[1], int(sys.argv[2])
text = open(path).read()
start = text.index('<area id="hamlet"')
end = text.index('</area>', start)
area = text[start:end]
npcs = ("villager", "mender", "lookout", "gatherer", "builder", "hunter", "keeper")
def repl(m):
    if m.group(1) not in npcs:
        return m.group(0)
    x = int(m.group(2))
    return "".join('<object id="%s" x="%d" y="0"/>' % (m.group(1), x + 3 * k) for k in range(times))
area = re.sub(r'<object id="(\w+)" x="(-?\d+)" y="0"/>', repl, area)
open(path, "w").write(text[:start] + area + text[end:])
PY
}

# Prints the user + system seconds of one run in game folder $1.
one_run() {
  local home
  home="$(mktemp -d "$work/home-XXXXXX")"
  /usr/bin/time -o "$home/time" -f '%U %S' env CRAGMERE_DATA_HOME="$home" ALSOFT_DRIVERS=null \
    bash -c 'cd "$1" && exec "$2" --headless --seed 1 --input "$3" --frames "$4"' _ "$1" "$program" \
    "$work/input.txt" "$frames" >"$home/log" 2>&1
  if grep -q "Script Error" "$home/log"; then echo "hamlet-people: script errors in $1" >&2; fi
  awk '{print $1 + $2}' "$home/time"
  rm -rf "$home"
}

best() {
  local dir="$1" b="" t
  for ((i = 0; i < runs; ++i)); do
    t="$(one_run "$dir")"
    if [[ -z "$b" ]] || awk -v a="$t" -v b="$b" 'BEGIN{exit !(a < b)}'; then b="$t"; fi
  done
  echo "$b"
}

make_folder "$work/none" 0
make_folder "$work/four" 4
none="$(best "$work/none")"
four="$(best "$work/four")"
awk -v n="$none" -v f="$four" -v s="$stay" 'BEGIN {
  printf "hamlet with no people: %.3f s, with 28: %.3f s (best of runs, %d frames there)\n", n, f, s
  printf "per shown NPC a frame: %.2f us\n", (f - n) / (28 * s) * 1e6
}'
