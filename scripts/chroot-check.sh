#!/bin/sh
# Installs the Debian package into a fresh Debian 12 root made by debootstrap
# and starts the installed game there for a few seconds, by name from a
# login shell's default PATH, as the desktop entry does; checks that man
# finds its manual page. The X server is the
# host's Xvfb, reached through a bind-mounted socket, so the root holds only
# what the package pulls in and a missing dependency cannot hide behind one
# of the X server's. Not part of make test: it needs root and the network.
# Usage: sudo scripts/chroot-check.sh [PACKAGE.deb] [SCREENSHOT.png]
#   PACKAGE.deb     default: the newest build/release/velmora_*.deb
#   SCREENSHOT.png  the game's window; default: chroot-check.png here
# Environment: VELMORA_MIRROR overrides the Debian mirror, which is otherwise
# read from this machine's apt sources; VELMORA_KEEP_ROOT=1 keeps the root;
# VELMORA_DEBOOTSTRAP_CACHE names a folder that keeps the downloaded .debs.
set -eu

suite=bookworm
run_seconds=5
app_id=io.github.velmora.velmora

die() {
    echo "chroot-check: $*" >&2
    exit 1
}
say() {
    echo "chroot-check: $*"
}

[ "$(id -u)" -eq 0 ] || die "must run as root (debootstrap, chroot, mount)"
for tool in debootstrap Xvfb xdotool import mountpoint; do
    command -v "$tool" >/dev/null 2>&1 || die "$tool missing (scripts/install-deps.sh package)"
done

# shellcheck disable=SC2012 # the names are velmora_<version>_<arch>.deb
deb=${1:-$(ls -t build/release/velmora_*.deb 2>/dev/null | head -n 1)}
if [ -n "${1:-}" ]; then
    [ -f "$deb" ] || die "no package $deb"
else
    [ -f "$deb" ] || die "no package given and none in build/release (run make package)"
fi
deb=$(realpath "$deb")
shot=$(realpath -m "${2:-chroot-check.png}")

# ---- the mirror: the first enabled source of the suite in apt's lists ----

# Prints the URI of the first "deb" source for $suite, from deb822 .sources
# files and from one-line .list files, in apt's own order.
mirror_from_apt() {
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
             /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        case $f in
            *.sources)
                awk -v suite="$suite" '
                    function flush() {
                        if (types ~ /(^| )deb( |$)/ && enabled != "no" &&
                            (" " suites " ") ~ (" " suite " ") && uris != "") {
                            split(uris, u, " "); print u[1]; exit
                        }
                        types = ""; suites = ""; uris = ""; enabled = ""
                    }
                    /^[ \t]*#/ { next }
                    /^[ \t]*$/ { flush(); next }
                    { key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ +/, "")
                      if (key == "types") types = $0
                      else if (key == "suites") suites = $0
                      else if (key == "uris") uris = $0
                      else if (key == "enabled") enabled = tolower($0) }
                    END { flush() }' "$f"
                ;;
            *)
                # deb [options] URI SUITE COMPONENTS...
                sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$f" |
                    awk -v suite="$suite" '$1 == "deb" && $3 == suite { print $2; exit }'
                ;;
        esac
    done | head -n 1
}

mirror=${VELMORA_MIRROR:-$(mirror_from_apt)}
[ -n "$mirror" ] || die "no deb source for $suite in /etc/apt/sources.list*; set VELMORA_MIRROR"
say "package $deb"
say "mirror $mirror (suite $suite)"

# ---- the root and its clean-up ----

work=$(mktemp -d /var/tmp/velmora-chroot.XXXXXX)
root="$work/root"
mkdir "$root"
xvfb_pid=""
game_pid=""

# Unmounts everything under the root, deepest first, and deletes it only when
# nothing is mounted there any more: with /dev still bound in, rm -rf would
# reach the host's own device nodes.
cleanup() {
    status=$?
    for pid in $game_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
    done
    for m in tmp/.X11-unix dev/pts dev sys proc; do
        if mountpoint -q "$root/$m" 2>/dev/null; then
            umount "$root/$m" || umount -l "$root/$m" || true
        fi
    done
    if grep -q " $root/" /proc/mounts; then
        echo "chroot-check: still mounted under $root; not deleting $work" >&2
    elif [ "${VELMORA_KEEP_ROOT:-0}" = 1 ]; then
        say "kept the root in $root"
    else
        rm -rf "$work"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

cache_opt=""
if [ -n "${VELMORA_DEBOOTSTRAP_CACHE:-}" ]; then
    mkdir -p "$VELMORA_DEBOOTSTRAP_CACHE"
    cache_opt="--cache-dir=$(realpath "$VELMORA_DEBOOTSTRAP_CACHE")"
fi

say "debootstrap --variant=minbase $suite (a few minutes)"
# shellcheck disable=SC2086 # cache_opt is empty or one word
debootstrap --variant=minbase $cache_opt "$suite" "$root" "$mirror" \
    >"$work/debootstrap.log" 2>&1 \
    || { tail -n 20 "$work/debootstrap.log" >&2; die "debootstrap failed (log above)"; }

mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
in_root() {
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
        DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"
}

# ---- install the package exactly as a user would ----

cp "$deb" "$root/tmp/"
name=$(basename "$deb")
say "apt update && apt install ./$name"
in_root apt-get update -qq
in_root sh -c "cd /tmp && apt install -y ./$name" >"$work/apt.log" 2>&1 \
    || { cat "$work/apt.log" >&2; die "apt install failed (log above)"; }
grep -E '^([0-9]+ upgraded, [0-9]+ newly installed|Setting up velmora)' "$work/apt.log" || true
# shellcheck disable=SC2016 # the ${...} are dpkg-query's fields
say "$(in_root dpkg-query -W -f='installed ${Package} ${Version}, ${Installed-Size} KiB' velmora)"
say "$(in_root sh -c 'ls /var/lib/dpkg/info/*.list | wc -l') packages in the root"

[ -x "$root/usr/games/velmora" ] || die "/usr/games/velmora missing in the root"
missing=$(in_root ldd /usr/games/velmora | grep 'not found' || true)
[ -z "$missing" ] || die "libraries missing in the root: $missing"
say "ldd: every library of /usr/games/velmora resolves"
for f in /usr/share/applications/$app_id.desktop \
         /usr/share/metainfo/$app_id.metainfo.xml \
         /usr/share/icons/hicolor/scalable/apps/$app_id.svg \
         /usr/share/icons/hicolor/48x48/apps/$app_id.png \
         /usr/share/man/man6/velmora.6.gz; do
    [ -f "$root$f" ] || die "$f missing in the root"
done

# A user's login shell finds the game by the desktop entry's bare name.
found=$(chroot --userspec=65534:65534 "$root" env -i HOME=/tmp sh -lc 'command -v velmora' || true)
[ "$found" = /usr/games/velmora ] || die "a login shell's PATH finds '$found', not /usr/games/velmora"
say "the default PATH finds $found"

# man is not part of a bare root; a user who reads manuals has it.
in_root apt-get install -y -qq --no-install-recommends man-db >"$work/man-db.log" 2>&1 \
    || { cat "$work/man-db.log" >&2; die "could not install man-db in the root"; }
page=$(in_root env MANWIDTH=80 man -P cat velmora 2>&1) || die "man velmora failed: $page"
printf '%s\n' "$page" | grep -q '^NAME' || die "man velmora shows no manual page: $page"
say "man velmora: $(printf '%s\n' "$page" | sed -n '/^NAME/{n;s/^ *//;p;q}')"
say "fc-match Arial: $(in_root fc-match Arial)"
say "fc-match Comfortaa: $(in_root fc-match Comfortaa)"

# ---- start the game under the host's Xvfb ----

display=""
for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
        display=":$n"
        break
    fi
done
[ -n "$display" ] || die "no free X display number between 90 and 120"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
i=0
while [ ! -S "/tmp/.X11-unix/X${display#:}" ]; do
    i=$((i + 1))
    [ "$i" -le 50 ] || die "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
done
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"

# A desktop session gives each user a private runtime folder; so does this.
mkdir -m 700 "$root/tmp/runtime"
chown 65534:65534 "$root/tmp/runtime"
say "starting velmora from a login shell as nobody on $display for ${run_seconds}s"
chroot --userspec=65534:65534 "$root" env -i HOME=/tmp \
    XDG_RUNTIME_DIR=/tmp/runtime LANG=C.UTF-8 DISPLAY="$display" \
    sh -lc 'exec velmora' >"$work/game.log" 2>&1 &
game_pid=$!
sleep "$run_seconds"
if ! kill -0 "$game_pid" 2>/dev/null; then
    wait "$game_pid" && rc=0 || rc=$?
    game_pid=""
    cat "$work/game.log" >&2
    die "the game exited within ${run_seconds}s (status $rc)"
fi

window=$(DISPLAY=$display xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null | head -n 1 || true)
[ -n "$window" ] || { cat "$work/game.log" >&2; die "no visible window named Velmora"; }
say "window $window: $(DISPLAY=$display xdotool getwindowgeometry "$window" | tr -s ' \n' ' ')"
# The taskbar pairs the window with the desktop entry by this class on X11.
wmclass=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/$app_id.desktop")
if [ -n "$wmclass" ]; then
    DISPLAY=$display xdotool search --class "^$wmclass\$" 2>/dev/null | grep -qx "$window" \
        || die "the window's WM_CLASS is not $wmclass, the desktop entry's StartupWMClass"
    say "WM_CLASS matches StartupWMClass=$wmclass"
fi
DISPLAY=$display import -window "$window" "$shot"
say "screenshot $shot"
if [ -s "$work/game.log" ]; then
    say "the game wrote:"
    sed 's/^/    /' "$work/game.log"
fi

kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=""
say "ok: installed on a fresh $suite root and ran for ${run_seconds}s"
