#!/bin/bash
# Start-up and idle figures of the game beside a bare Qt window of the same
# size, and beside that window with one label (the price of drawing any
# text), under Xvfb, in one run: the runs of the three alternate, and after
# the last start all of them idle together, the game on its title screen.
#   start     exec to the first top-level window mapped (MapNotify seen by
#             startup-probe on the root window), ms
#   VmHWM     peak resident memory from /proc/PID/status, once mapped and
#             again after idling, KiB
#   idle CPU  utime+stime over the idle period, from /proc/PID/task/*/schedstat
#             (ns, all threads) and /proc/PID/stat (clock ticks, all threads)
#   idle cs   voluntary + involuntary context switches, summed over
#             /proc/PID/task/*/status, over the idle period
# Prints the medians and the shared objects the game maps beyond the bare
# window. Not part of the test run.
# Usage: bench/startup/measure.sh [build-dir] [runs] [idle-seconds]
#   defaults: build/release, 11, 20
set -euo pipefail

build=${1:-build/release}
runs=${2:-11}
idle=${3:-20}
settle=2 # after the last start, before the idle period begins

if [ "${VELMORA_MEASURE_INSIDE:-}" != 1 ]; then
    game="$build/ui/velmora"
    [ -x "$game" ] || { echo "measure: $game is not built" >&2; exit 1; }
    tools="$build/bench/startup"
    if [ ! -x "$tools/startup-probe" ] || [ ! -x "$tools/velmora-bare" ] || [ ! -x "$tools/velmora-label" ]; then
        # Not built with the project: build the two helpers on their own.
        tools="$build/bench-startup"
        cmake -S "$(dirname "$0")" -B "$tools" -DCMAKE_BUILD_TYPE=Release >/dev/null
        cmake --build "$tools" -j8 >/dev/null
    fi
    export VELMORA_MEASURE_INSIDE=1 GAME=$(realpath "$game") TOOLS=$(realpath "$tools")
    exec xvfb-run -a -n $((100 + RANDOM % 800)) -s '-screen 0 1280x800x24' "$0" "$build" "$runs" "$idle"
fi

runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$runtime"
}
trap cleanup EXIT
command -v xdotool >/dev/null && xdotool mousemove 0 0 # keep the pointer off the windows

hwm() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s + 0 }'; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/^(voluntary|nonvoluntary)_ctxt_switches:/ { s += $2 } END { print s + 0 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A program=([bare]="$TOOLS/velmora-bare" [label]="$TOOLS/velmora-label" [game]="$GAME")
declare -A kind start hwm_mapped

launch() { # kind
    local out pid ms
    out=$("$TOOLS/startup-probe" "${program[$1]}")
    read -r pid ms <<<"$out"
    pids+=("$pid")
    kind[$pid]=$1
    start[$pid]=$ms
    hwm_mapped[$pid]=$(hwm "$pid")
}

# One start of each first, to warm the page cache; not counted.
launch bare
launch label
launch game
for p in "${pids[@]}"; do kill "$p"; wait "$p" 2>/dev/null || true; done
pids=()
unset kind start hwm_mapped
declare -A kind start hwm_mapped

for ((i = 0; i < runs; i++)); do
    if ((i % 2 == 0)); then launch game; launch label; launch bare; else launch bare; launch label; launch game; fi
done

sleep "$settle"
declare -A cpu0 ticks0 cs0
for p in "${pids[@]}"; do cpu0[$p]=$(cpu_ns "$p"); ticks0[$p]=$(cpu_ticks "$p"); cs0[$p]=$(switches "$p"); done
sleep "$idle"
declare -A cpu1 ticks1 cs1 hwm_idle
for p in "${pids[@]}"; do
    cpu1[$p]=$(cpu_ns "$p"); ticks1[$p]=$(cpu_ticks "$p"); cs1[$p]=$(switches "$p"); hwm_idle[$p]=$(hwm "$p")
done

figure() { # kind, field
    for p in "${pids[@]}"; do
        [ "${kind[$p]}" = "$1" ] || continue
        case $2 in
            start) echo "${start[$p]}" ;;
            hwm_mapped) echo "${hwm_mapped[$p]}" ;;
            hwm_idle) echo "${hwm_idle[$p]}" ;;
            cpu) awk -v a="${cpu0[$p]}" -v b="${cpu1[$p]}" 'BEGIN { printf "%.3f\n", (b - a) / 1e6 }' ;;
            ticks) echo $((ticks1[$p] - ticks0[$p])) ;;
            cs) echo $((cs1[$p] - cs0[$p])) ;;
        esac
    done | median
}

echo "Medians of $runs interleaved runs each under Xvfb 1280x800x24; idle ${idle} s on the title screen"
printf '%-34s %12s %12s %12s %8s %8s\n' "" "bare window" "one label" "velmora" "ratio" "/label"
ratio() { awk -v b="$1" -v g="$2" 'BEGIN { if (b > 0) printf "%.2f", g / b; else print "-" }'; }
row() { # label, field
    local b l g
    b=$(figure bare "$2")
    l=$(figure label "$2")
    g=$(figure game "$2")
    printf '%-34s %12s %12s %12s %8s %8s\n' "$1" "$b" "$l" "$g" "$(ratio "$b" "$g")" "$(ratio "$l" "$g")"
}
row "start, exec to mapped (ms)" start
row "VmHWM once mapped (KiB)" hwm_mapped
row "VmHWM after idling (KiB)" hwm_idle
row "idle CPU, schedstat (ms)" cpu
row "idle CPU, utime+stime (ticks)" ticks
row "idle context switches" cs
echo "all runs (start ms / HWM KiB / idle cs):"
for p in "${pids[@]}"; do
    echo "  ${kind[$p]} ${start[$p]} / ${hwm_idle[$p]} / $((cs1[$p] - cs0[$p]))"
done | sort | tr '\n' ';' | sed 's/;  /;\n  /g'
echo

libs() { awk '$6 ~ /\.so/ { print $6 }' "/proc/$1/maps" | sort -u; }
for p in "${pids[@]}"; do [ "${kind[$p]}" = bare ] && { bare_pid=$p; break; }; done
for p in "${pids[@]}"; do [ "${kind[$p]}" = game ] && { game_pid=$p; break; }; done
echo "shared objects: bare window $(libs "$bare_pid" | wc -l), velmora $(libs "$game_pid" | wc -l)"
echo "mapped by velmora only:"
comm -13 <(libs "$bare_pid") <(libs "$game_pid") | sed 's/^/  /'
echo "mapped by the bare window only:"
comm -23 <(libs "$bare_pid") <(libs "$game_pid") | sed 's/^/  /'
