#!/bin/sh
# Debian's own package checker, at its strictest (pedantic, informational
# and experimental tags too), on the package that the debian_package test
# built: any tag at all fails.
# Usage: check-lintian.sh PACKAGE.deb SHIPPED(0|1)
# Exits 77 (skipped) for a build that is not the one shipped (a sanitizer
# or unoptimised build, which no package is made from).
set -eu
deb=$1 shipped=$2
here=$(dirname "$0")
. "$here/lib.sh"

if [ "$shipped" != 1 ]; then
    echo "skip: not a release build (sanitizers or no optimisation), so not what is packaged"
    exit 77
fi
command -v lintian >/dev/null 2>&1 || fail "lintian missing (scripts/install-deps.sh test)"
[ -f "$deb" ] || fail "no package $deb (the debian_package test makes it)"

# lintian warns on stderr when run as root; that is about this machine, not
# the package.
out=$(lintian --pedantic -I -E --no-cfg "$deb" 2>&1 | grep -v '^running with root privileges is not recommended!$' || true)
[ -z "$out" ] || fail "lintian:
$out"
echo "ok: lintian --pedantic -I -E has nothing to say about $(basename "$deb")"
