#!/bin/sh
# Installs the build into a temporary prefix and checks that the desktop
# finds everything there: exactly the expected files, each one valid.
# Usage: check-install.sh CMAKE BUILD_DIR APP_ID VERSION HAS_BINARY(0|1)
# Exits 77 (skipped) only when every other check passed and the window
# target does not exist yet, so the binary could not be checked.
set -eu
cmake_cmd=$1 build=$2 id=$3 version=$4 has_binary=$5
here=$(dirname "$0")
. "$here/lib.sh"

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake_cmd" --install "$build" --prefix "$prefix" >/dev/null

# The exact file list: a stray install (a header, the core library) or a
# missing one both show up here.
expected=$(expected_files "$id" "$has_binary" | sort)
actual=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
if [ "$expected" != "$actual" ]; then
    echo "installed files differ from the expected list:"
    printf '%s\n' "$expected" >"$prefix/.expected"
    printf '%s\n' "$actual" >"$prefix/.actual"
    diff -u "$prefix/.expected" "$prefix/.actual" || true
    exit 1
fi

check_desktop_file "$prefix/share/applications/$id.desktop" "$id"
check_metainfo "$prefix/share/metainfo/$id.metainfo.xml" "$id" "$version"
check_icons "$prefix/share/icons/hicolor" "$id"
check_manpage "$prefix/share/man/man6/velmora.6.gz" "$version"
check_changelog "$prefix/share/doc/velmora/changelog.gz" "$version"
# man finds the page by name under the prefix, as it does under /usr.
found=$(MANPATH="$prefix/share/man" man -w velmora 2>&1) || fail "man -w velmora: $found"
[ "$found" = "$prefix/share/man/man6/velmora.6.gz" ] || fail "man velmora finds '$found'"
echo "ok: man velmora"

if [ "$has_binary" = 1 ]; then
    bin="$prefix/games/velmora"
    [ -x "$bin" ] || fail "$bin is not executable"
    is_elf "$bin" || fail "$bin is not an ELF executable"
    echo "ok: binary"
else
    echo "skip: no window target yet, so no binary to check"
    exit 77
fi
