# shellcheck shell=dash
# Checks shared by check-install.sh and check-package.sh. Each check prints
# one "ok:" line or fails the test with the reason. Plain sh plus "local",
# which dash and bash both have.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The files an install puts under its prefix, relative to it.
expected_files() {
    local id=$1 has_binary=$2 n
    [ "$has_binary" = 1 ] && echo "games/velmora"
    echo "share/applications/$id.desktop"
    echo "share/doc/velmora/changelog.gz"
    echo "share/doc/velmora/copyright"
    echo "share/man/man6/velmora.6.gz"
    echo "share/metainfo/$id.metainfo.xml"
    echo "share/icons/hicolor/scalable/apps/$id.svg"
    for n in $ICON_SIZES; do
        echo "share/icons/hicolor/${n}x${n}/apps/$id.png"
    done
}
ICON_SIZES="16 32 48 64 128 256"

# Value of KEY in the [Desktop Entry] group of a desktop file.
desktop_value() {
    sed -n '/^\[Desktop Entry\]/,/^\[/{s/^'"$2"'=//p}' "$1"
}

check_desktop_file() {
    local file=$1 id=$2 out
    out=$(desktop-file-validate "$file" 2>&1) || fail "desktop-file-validate: $out"
    [ -z "$out" ] || echo "$out"
    [ "$(desktop_value "$file" Icon)" = "$id" ] || fail "Icon is not $id"
    # The game takes no command line, so no field codes or arguments.
    [ "$(desktop_value "$file" Exec)" = "velmora" ] || fail "Exec is not plain velmora"
    [ "$(desktop_value "$file" Name)" = "Velmora" ] || fail "Name is not Velmora"
    echo "ok: desktop file"
}

check_metainfo() {
    local file=$1 id=$2 version=$3 out
    # Pedantic hints do not fail appstreamcli, so any finding is looked for.
    out=$(appstreamcli validate --pedantic --no-net --no-color "$file" 2>&1) || fail "appstreamcli: $out"
    ! printf '%s\n' "$out" | grep -q '^[EWIP]: ' || fail "appstreamcli --pedantic: $out"
    grep -q "<id>$id</id>" "$file" || fail "metainfo id is not $id"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$file" \
        || fail "metainfo does not launch $id.desktop"
    grep -q "<release version=\"$version\" date=\"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\"" "$file" \
        || fail "metainfo has no dated release $version"
    ! grep -q '@[A-Z_]*@' "$file" || fail "metainfo has an unreplaced @VARIABLE@"
    echo "ok: metainfo (release $version)"
}

# Width and height from a PNG's IHDR chunk, as "W H"; empty if not a PNG.
png_size() {
    local hex
    hex=$(od -An -v -tx1 -N24 "$1" | tr -d ' \n')
    case $hex in
        89504e470d0a1a0a0000000d49484452????????????????) ;;
        *) return 0 ;;
    esac
    echo "$((0x$(echo "$hex" | cut -c33-40))) $((0x$(echo "$hex" | cut -c41-48)))"
}

is_elf() {
    [ "$(od -An -tx1 -N4 "$1" | tr -d ' \n')" = "7f454c46" ]
}

check_icons() {
    local dir=$1 id=$2 n png svg tmp_png size
    for n in $ICON_SIZES; do
        png="$dir/${n}x${n}/apps/$id.png"
        [ "$(png_size "$png")" = "$n $n" ] || fail "$png is not a ${n}x${n} PNG"
    done
    svg="$dir/scalable/apps/$id.svg"
    # Rendering must not depend on fonts or on anything outside the file.
    ! grep -q '<text' "$svg" || fail "$svg has a text element"
    ! grep -Eq 'href=|url\(' "$svg" || fail "$svg has a reference"
    grep -Eq 'viewBox="0 0 ([0-9.]+) \1"' "$svg" || fail "$svg has no square viewBox"
    command -v rsvg-convert >/dev/null 2>&1 \
        || fail "rsvg-convert missing (scripts/install-deps.sh test)"
    tmp_png=$(mktemp)
    rsvg-convert --width 64 --height 64 --output "$tmp_png" "$svg" \
        || fail "$svg does not render"
    size=$(png_size "$tmp_png")
    rm -f "$tmp_png"
    [ "$size" = "64 64" ] || fail "$svg renders to '$size', not 64 64"
    echo "ok: icons"
}

# The manual page: valid for man (no warnings), section 6, and with the
# sections a player looks for.
check_manpage() {
    local file=$1 version=$2 out section
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null) || fail "man -l $file failed: $out"
    [ -z "$out" ] || fail "man --warnings on $file: $out"
    zcat "$file" | grep -q '^\.TH VELMORA 6 [0-9-]* "velmora '"$version"'"' \
        || fail "$file is not the section 6 page of velmora $version"
    for section in NAME SYNOPSIS DESCRIPTION KEYS OPTIONS FILES; do
        zcat "$file" | grep -qx "\.SH $section" || fail "$file has no $section section"
    done
    echo "ok: manual page"
}

# The Debian changelog: parses, and its newest entry is this version.
check_changelog() {
    local file=$1 version=$2 tmp got
    tmp=$(mktemp)
    zcat "$file" >"$tmp"
    got=$(dpkg-parsechangelog -l "$tmp" -S Version 2>&1) || { rm -f "$tmp"; fail "dpkg-parsechangelog: $got"; }
    rm -f "$tmp"
    [ "$got" = "$version" ] || fail "the changelog's newest entry is $got, not $version"
    echo "ok: changelog ($version)"
}
