#!/bin/sh
# Runs `make test` from a clean copy of the committed tree inside a fresh
# Debian 12 root made by debootstrap, so a package that the install script
# forgets, or a tool that only this machine has, shows up. Needs root and
# the Debian mirror and the npm registry; takes a while. Not part of make test.
# Usage: sudo tests/web/bare-debian-check.sh [LOG]
#   LOG  the chroot's make test output; default: bare-debian-check.log here
# Environment: VELMORA_MIRROR (default http://deb.debian.org/debian),
# VELMORA_KEEP_ROOT=1 keeps the root.
set -eu
[ "$(id -u)" -eq 0 ] || { echo "bare-debian-check: must run as root" >&2; exit 1; }
repo=$(cd "$(dirname "$0")/../.." && pwd)
log=$(realpath -m "${1:-bare-debian-check.log}")
mirror=${VELMORA_MIRROR:-http://deb.debian.org/debian}
work=$(mktemp -d /var/tmp/velmora-bare.XXXXXX)
root="$work/root"

cleanup() {
    status=$?
    for m in dev/pts dev sys proc; do
        mountpoint -q "$root/$m" 2>/dev/null && { umount -R "$root/$m" || umount -R -l "$root/$m"; }
    done
    if grep -q " $root/" /proc/mounts; then
        echo "bare-debian-check: still mounted under $root; not deleting $work" >&2
    elif [ "${VELMORA_KEEP_ROOT:-0}" != 1 ]; then
        rm -rf "$work"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

echo "bare-debian-check: debootstrap bookworm from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -20 "$work/debootstrap.log" >&2; exit 1; }
mkdir -p "$root/src"
git -C "$repo" archive HEAD | tar -x -C "$root/src"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# debootstrap writes no hosts file; an installed system has this one.
[ -f "$root/etc/hosts" ] || printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' >"$root/etc/hosts"
# A certificate authority that node here trusts beyond the system's (as behind
# a TLS-inspecting proxy) is trusted in the root too, for npm.
extra_ca=""
if [ -f "${NODE_EXTRA_CA_CERTS:-}" ]; then
    cp "$NODE_EXTRA_CA_CERTS" "$root/etc/velmora-extra-ca.crt"
    extra_ca="NODE_EXTRA_CA_CERTS=/etc/velmora-extra-ca.crt"
fi
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --rbind /dev "$root/dev"

echo "bare-debian-check: make test in the root (log: $log)"
status=0
# shellcheck disable=SC2086 # extra_ca is one assignment or nothing
chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 $extra_ca \
    sh -c 'apt-get update -qq && apt-get install -y -qq --no-install-recommends make ca-certificates >/dev/null &&
           cd /src && make test' >"$log" 2>&1 || status=$?
tail -15 "$log"
echo "bare-debian-check: make test exited $status"
exit "$status"
