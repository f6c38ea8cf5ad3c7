#!/bin/sh
# Builds the Debian package from the build tree with cpack, as make package
# does, and checks its control data and contents: the version of the
# project, the library and font dependencies, and the installed files.
# The package is kept as KEEP_AS for the lintian test.
# Usage: check-package.sh CPACK BUILD_DIR APP_ID VERSION HAS_BINARY(0|1) KEEP_AS
# Exits 77 (skipped) when dpkg-dev is missing, or when every other check
# passed and the window target does not exist yet.
set -eu
cpack_cmd=$1 build=$2 id=$3 version=$4 has_binary=$5 keep_as=$6
here=$(dirname "$0")
. "$here/lib.sh"

if ! command -v dpkg-shlibdeps >/dev/null 2>&1; then
    echo "skip: dpkg-shlibdeps missing (scripts/install-deps.sh package)"
    exit 77
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$cpack_cmd" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 \
    || { cat "$out/cpack.log"; fail "cpack failed"; }

deb="$out/velmora_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$out"; fail "no $deb"; }

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = velmora ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
echo "Depends: $depends"
# Dependency names, one a line, without versions.
names=$(printf '%s\n' "$depends" | tr ',|' '\n' | sed 's/(.*)//; s/^ *//; s/ *$//')
wanted="fonts-liberation"
[ "$has_binary" = 1 ] && wanted="$wanted libqt6core6 libqt6gui6 libqt6widgets6 libc6 libstdc++6"
for pkg in $wanted; do
    printf '%s\n' "$names" | grep -qx "$pkg" || fail "Depends lacks $pkg"
done
[ "$(field Recommends)" = "fonts-comfortaa, qt6-wayland" ] || fail "Recommends is '$(field Recommends)'"
echo "ok: control data"

# The package holds exactly what an install holds, under /usr.
expected=$(expected_files "$id" "$has_binary" | sed 's|^|./usr/|' | sort)
actual=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
if [ "$expected" != "$actual" ]; then
    printf '%s\n' "$expected" >"$out/expected"
    printf '%s\n' "$actual" >"$out/actual"
    diff -u "$out/expected" "$out/actual" || true
    fail "package contents differ from the expected list"
fi

# The files in the package are the installed ones, so check them again
# there: a packaging step that broke them would show up only here.
dpkg-deb --extract "$deb" "$out/root"
check_desktop_file "$out/root/usr/share/applications/$id.desktop" "$id"
check_metainfo "$out/root/usr/share/metainfo/$id.metainfo.xml" "$id" "$version"
check_icons "$out/root/usr/share/icons/hicolor" "$id"
check_manpage "$out/root/usr/share/man/man6/velmora.6.gz" "$version"
check_changelog "$out/root/usr/share/doc/velmora/changelog.gz" "$version"
rm -f "$keep_as"
cp "$deb" "$keep_as"
if [ "$has_binary" = 1 ]; then
    game="$out/root/usr/games/velmora"
    is_elf "$game" || fail "usr/games/velmora is not ELF"
    # lintian checks RELRO, BIND_NOW, PIE and fortify; the stack protector
    # it cannot see, so look for its failure handler.
    objdump -T "$game" | grep -q '__stack_chk_fail' || fail "usr/games/velmora is built without the stack protector"
    echo "ok: package contents"
else
    echo "ok: package contents; skip: no window target yet, so no binary"
    exit 77
fi
