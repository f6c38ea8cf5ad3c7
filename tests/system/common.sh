# Sourced by the system tests: their failure, their bounded waits, and the
# runs of the real program that the start-up tests share.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Runs COMMAND [ARG...] every 50 ms until it succeeds, sleeping at most
# TRIES times; status 1 if it never does.
wait_until() {
    local tries=$1 waited=0
    shift
    until "$@"; do
        waited=$((waited + 1))
        [ "$waited" -le "$tries" ] || return 1
        sleep 0.05
    done
}

# Whether process PID has ended.
gone() {
    ! kill -0 "$1" 2>/dev/null
}

# ---- runs of the real program, for the start-up tests ----
# begin_runs SCRIPT-ARGS...: the program under test from the one argument,
# the tools, and a scratch folder ($work, with $work/run a private runtime
# folder) that is removed at exit, when the servers started here
# ($helper_pids; $frozen_pids are resumed first) are ended.
begin_runs() {
    [ $# -eq 1 ] || fail "usage: $0 <velmora binary>"
    game=$(realpath "$1")
    [ -x "$game" ] || fail "no program at $game"
    for tool in Xvfb xauth xdotool strace /usr/bin/python3; do
        command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing; scripts/install-deps.sh test installs it"
    done
    work=$(mktemp -d)
    helper_pids=""
    frozen_pids=""
    trap cleanup EXIT
    mkdir -m 700 "$work/run"
    taken=39
    : >"$work/auth"
}
cleanup() {
    for pid in $frozen_pids; do
        kill -CONT "$pid" 2>/dev/null || true
    done
    for pid in $helper_pids; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}

# An X display number that nothing uses, above the last one taken here: no
# socket, abstract or in the file system, no lock file and no TCP listener.
next_display() {
    local n port
    for n in $(seq $((taken + 1)) 199); do
        port=$(printf '%04X' $((6000 + n)))
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ] &&
            ! grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix &&
            ! awk -v p=":$port" '$2 ~ p"$" && $4 == "0A"' /proc/net/tcp /proc/net/tcp6 | grep -q .; then
            taken=$n
            return 0
        fi
    done
    fail "no free X display number up to 199"
}

# Starts Xvfb on display $1 with the options given after the name by which
# it can be reached ($2); waits until it answers there.
start_xvfb() {
    local n=$1 name=$2
    shift 2
    Xvfb ":$n" "$@" >"$work/xvfb$n.log" 2>&1 &
    helper_pids="$helper_pids $!"
    xvfb_pid=$!
    wait_until 200 env DISPLAY="$name" XAUTHORITY="$work/auth" xdotool getdisplaygeometry >/dev/null 2>&1 ||
        fail "Xvfb :$n did not start: $(cat "$work/xvfb$n.log")"
}

# Starts Xvfb (options as given) on a display number it picks itself, the
# first free one, taken as it binds, so that tests running side by side
# never meet on one; sets free_display (":N") and xvfb_pid once it answers.
start_xvfb_free() {
    rm -f "$work/displayfd"
    Xvfb -displayfd 9 "$@" 9>"$work/displayfd" >"$work/xvfb-free.log" 2>&1 &
    helper_pids="$helper_pids $!"
    xvfb_pid=$!
    wait_until 200 grep -q '^[0-9]' "$work/displayfd" || fail "Xvfb did not start: $(cat "$work/xvfb-free.log")"
    free_display=":$(head -n 1 "$work/displayfd")"
    wait_until 200 env DISPLAY="$free_display" XAUTHORITY="$work/auth" xdotool getdisplaygeometry >/dev/null 2>&1 ||
        fail "Xvfb $free_display did not answer: $(cat "$work/xvfb-free.log")"
}

# A server that never says a word: "listen ADDRESS" accepts connections on a
# Unix socket (a leading @ for the abstract namespace) and holds them;
# "full PORT" listens on 127.0.0.1:PORT with a queue it fills itself and
# never accepts, so that further connection attempts go unanswered.
start_silent() {
    rm -f "$work/silent-ready"
    /usr/bin/python3 -c '
import socket, sys, time
kind, where, ready = sys.argv[1:]
held = []
if kind == "listen":
    s = socket.socket(socket.AF_UNIX)
    s.bind("\0" + where[1:] if where.startswith("@") else where)
    s.listen(8)
else:
    s = socket.socket()
    s.bind(("127.0.0.1", int(where)))
    s.listen(0)
    for _ in range(8):
        c = socket.socket()
        c.setblocking(False)
        c.connect_ex(("127.0.0.1", int(where)))
        held.append(c)
    time.sleep(0.5)
open(ready, "w").close()
while True:
    if kind == "listen":
        held.append(s.accept()[0])
    else:
        time.sleep(60)
' "$1" "$2" "$work/silent-ready" &
    helper_pids="$helper_pids $!"
    wait_until 100 test -e "$work/silent-ready" || fail "the silent server on $2 did not start"
}

# ---- one run of the game ----

# Each run: a fresh HOME (mode 700, as a new user's is) and TMPDIR, a fresh
# folder to run in where a core dump would land, a mark in the environment
# by which anything the game starts is found afterwards, and strace for
# every file call. Sets status and elapsed (seconds). With $run_owner set,
# the three folders are that user's; $wrap, when set, is a command (and its
# words) that the game is run through, inside strace.
runs=0
start_run() {
    runs=$((runs + 1))
    mark="velmora-test-$$-$runs"
    rm -rf "$work/home" "$work/tmp" "$work/cwd" "$work/trace"
    mkdir -m 700 "$work/home"
    mkdir "$work/tmp" "$work/cwd"
    if [ -n "${run_owner:-}" ]; then
        chown "$run_owner:$run_owner" "$work/home" "$work/tmp" "$work/cwd"
    fi
    began=$(date +%s%N)
}
# strace waits for every process it follows, so a daemon the game started
# would hold it: the outer timeout ends strace, and the mark finds the rest.
# With $untraced set, no strace: the leak checker of a sanitized build
# cannot run under it, and reports that as an error at exit.
launch() {
    if [ -n "${untraced:-}" ]; then
        : >"$work/trace"
        exec env -i PATH=/usr/bin:/bin HOME="$work/home" TMPDIR="$work/tmp" VELMORA_TEST_MARK="$mark" "$@" \
            timeout -s KILL 20 ${wrap:-} "$game"
    fi
    exec env -i PATH=/usr/bin:/bin HOME="$work/home" TMPDIR="$work/tmp" VELMORA_TEST_MARK="$mark" "$@" \
        timeout 25 strace -f -qq -o "$work/trace" -e trace=%file,bind,connect timeout -s KILL 20 ${wrap:-} "$game"
}

# The processes that carry the run's mark.
marked() {
    grep -lsF "VELMORA_TEST_MARK=$mark" /proc/[0-9]*/environ | cut -d/ -f3 || true
}

# What the run left: a file made anywhere (a successful creating call in the
# trace; /dev/null is only opened), anything in HOME or TMPDIR, a core file,
# or a process carrying the run's mark (which is then ended).
expect_clean() {
    local name=$1 made left pids
    made=$(awk '
        / = [0-9]+$/ || / = 0x[0-9a-f]+$/ {
            line = $0
            sub(/^[0-9]+ +/, "", line)
            call = line
            sub(/\(.*/, "", call)
            creating = call ~ /^(creat|mkdir|mkdirat|rename|renameat|renameat2|link|linkat|symlink|symlinkat|mknod|mknodat)$/
            if (call ~ /^(open|openat|openat2)$/ && line ~ /O_(CREAT|TRUNC)/ && line !~ /"\/dev\/null"/)
                creating = 1
            if (call == "bind" && line ~ /sun_path="[^@]/)
                creating = 1
            if (creating)
                print line
        }' "$work/trace" 2>/dev/null || true)
    [ -z "$made" ] || fail "$name: the game made files:
$made"
    left=$(find "$work/home" "$work/tmp" "$work/cwd" -mindepth 1 2>/dev/null)
    [ -z "$left" ] || fail "$name: files left behind (a core dump, a runtime folder?):
$left"
    pids=$(marked)
    if [ -n "$pids" ]; then
        ps -o pid=,args= -p "$(echo $pids | tr ' ' ,)" >"$work/ps" 2>&1 || true
        kill $pids 2>/dev/null || true
        fail "$name: processes left behind: $(cat "$work/ps")"
    fi
}

# expect_line NAME WORDS VAR=VALUE...: within 10 s, status 1, standard output
# empty, standard error exactly one line starting "velmora: " and holding
# WORDS, and nothing left behind.
expect_line() {
    local name=$1 words=$2 lines
    shift 2
    start_run
    status=0
    (cd "$work/cwd" && ulimit -c unlimited 2>/dev/null; launch "$@" >"$work/out" 2>"$work/err") ||
        status=$?
    elapsed=$((($(date +%s%N) - began) / 1000000))
    [ "$status" -ne 137 ] || fail "$name: the game did not end within 20 s; it wrote: $(cat "$work/err")"
    [ "$status" -ne 124 ] || fail "$name: something the game started was still running after 25 s: $(ps -o pid=,args= -p "$(marked | tr '\n' ,)0")"
    [ "$status" -lt 128 ] || fail "$name: the game died of signal $((status - 128)); it wrote: $(cat "$work/err")"
    [ "$status" -eq 1 ] || fail "$name: status $status, not 1; it wrote: $(cat "$work/err")"
    [ "$elapsed" -le 10000 ] || fail "$name: the line came after $elapsed ms, not within 10 s"
    [ ! -s "$work/out" ] || fail "$name: it wrote to standard output: $(cat "$work/out")"
    lines=$(wc -l <"$work/err")
    [ "$lines" -eq 1 ] || fail "$name: $lines lines on standard error, not one:
$(cat "$work/err")"
    grep -q '^velmora: ' "$work/err" || fail "$name: the line is not the program's: $(cat "$work/err")"
    ! LC_ALL=C grep -q '[[:cntrl:]]' "$work/err" || fail "$name: the line holds control characters: $(od -c "$work/err")"
    grep -qF -- "$words" "$work/err" || fail "$name: the line does not say \"$words\": $(cat "$work/err")"
    expect_clean "$name"
    printf 'ok: %s (%s ms): %s\n' "$name" "$elapsed" "$(cat "$work/err")"
}

# expect_window NAME XNAME [--stderr-closed] [--line WORDS] VAR=VALUE...: the
# game's window is mapped on the X server that XNAME reaches within 10 s,
# with nothing on standard error (with --line, exactly one line of the
# program's holding WORDS); the game is then ended and must have left
# nothing behind.
expect_window() {
    local name=$1 xname=$2 closed="" words="" wid pid
    shift 2
    while :; do
        case "${1:-}" in
        --stderr-closed) closed=1; shift ;;
        --line) words=$2; shift 2 ;;
        *) break ;;
        esac
    done
    start_run
    : >"$work/err"
    if [ -n "$closed" ]; then
        (cd "$work/cwd" && launch "$@" >"$work/out" 2>&-) &
    else
        (cd "$work/cwd" && launch "$@" >"$work/out" 2>"$work/err") &
    fi
    traced=$!
    wid=$(DISPLAY=$xname XAUTHORITY="$work/auth" timeout 10 xdotool search --sync --onlyvisible --name '^Velmora$' 2>/dev/null | head -n 1) || true
    elapsed=$((($(date +%s%N) - began) / 1000000))
    [ -n "$wid" ] || { kill $(marked) 2>/dev/null; fail "$name: no window named Velmora on $xname within 10 s: $(cat "$work/err")"; }
    pid=$(DISPLAY=$xname XAUTHORITY="$work/auth" xdotool getwindowpid "$wid")
    kill "$pid"
    wait_until 100 gone "$traced" || true
    if [ -n "$words" ]; then
        [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q '^velmora: ' "$work/err" && grep -qF -- "$words" "$work/err" ||
            fail "$name: the window opened, but standard error is not the one line saying \"$words\":
$(cat "$work/err")"
    else
        [ ! -s "$work/err" ] || fail "$name: the window opened, but with lines on standard error:
$(cat "$work/err")"
    fi
    expect_clean "$name"
    printf 'ok: %s: the window opened on X11 (%s ms)%s\n' "$name" "$elapsed" "${words:+: $(cat "$work/err")}"
}
