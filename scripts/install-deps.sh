#!/bin/sh
# Installs the Debian 12 packages that building, running, testing or packaging
# Velmora needs, and only those that are missing; safe to run again.
# Usage: scripts/install-deps.sh [run|test|web|package]   (default: test)
set -eu

build="cmake make g++ qt6-base-dev fonts-liberation fonts-comfortaa"
test_tools="dpkg-dev file xvfb xauth xdotool strace valgrind desktop-file-utils appstream libbenchmark-dev imagemagick librsvg2-bin"
a11y_tools="python3-pyatspi at-spi2-core dbus"
# dbus-x11 lets a program autolaunch a session bus, as on a fresh desktop
# install; the start-up tests check that the game does not.
bus_tools="dbus-x11"
package_tools="debootstrap"
# Desktop integration: the Wayland plugin to run natively on a Wayland
# desktop; Debian's package checker, man, and weston for the Wayland test.
desktop_run="qt6-wayland"
desktop_tools="lintian man-db weston libweston-10-dev pkg-config"
# The browser page (emscripten, fonttools) and its tests (chromium, selenium; npm for axe-core,
# which comes with some Node.js builds and whose Debian package conflicts with those).
web_build="cmake make emscripten node-acorn fonttools fonts-liberation fonts-comfortaa"
web_tools="$web_build chromium chromium-driver python3-selenium python3-pil$(command -v npm >/dev/null 2>&1 || echo ' npm')"

case "${1:-test}" in
    run) wanted="$build $desktop_run" ;;
    test) wanted="$build $desktop_run $test_tools $desktop_tools $web_tools $a11y_tools $bus_tools" ;;
    web) wanted="$web_build" ;;
    package) wanted="$build $desktop_run $test_tools $desktop_tools $a11y_tools $package_tools" ;;
    *) echo "usage: $0 [run|test|web|package]" >&2; exit 2 ;;
esac

missing=""
for pkg in $wanted; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    case "$status" in
        *" installed") ;;
        *) missing="$missing $pkg" ;;
    esac
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    sudo=""
elif command -v sudo >/dev/null 2>&1; then
    sudo="sudo"
else
    echo "install-deps: missing packages:$missing (run as root or install sudo)" >&2
    exit 1
fi

echo "install-deps: installing$missing"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# shellcheck disable=SC2086 # the package list is meant to split
$sudo apt-get install -y -qq --no-install-recommends $missing
