#!/bin/sh
# Runs the core's test binaries (tests/core, which link no widgets) under
# valgrind's memcheck and fails on any memory error or definite leak.
# Usage: scripts/memcheck.sh <build-dir>   (a build made without sanitizers)
set -eu

if [ $# -ne 1 ]; then
    echo "usage: $0 <build-dir>" >&2
    exit 2
fi
build=$1
if ! command -v valgrind >/dev/null 2>&1; then
    echo "memcheck: valgrind is not installed (Debian package valgrind)" >&2
    exit 1
fi
if [ ! -d "$build/tests/core" ]; then
    echo "memcheck: no tests/core in $build; build the tests first" >&2
    exit 1
fi

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
failed=0
count=0
start=$(date +%s)
for test in "$build"/tests/core/core_*; do
    [ -f "$test" ] && [ -x "$test" ] || continue
    name=$(basename "$test")
    # valgrind cannot run a sanitizer build; say so rather than fail obscurely.
    if ldd "$test" 2>/dev/null | grep -q 'libasan'; then
        echo "memcheck: $test is built with the address sanitizer; give a build without it" >&2
        exit 1
    fi
    count=$((count + 1))
    t0=$(date +%s)
    if valgrind --tool=memcheck --error-exitcode=1 --leak-check=full \
        --errors-for-leak-kinds=definite --log-file="$logs/$name.log" \
        "$test" >"$logs/$name.out" 2>&1; then
        status=ok
    else
        status=FAILED
        failed=$((failed + 1))
    fi
    # The two lines that tell: errors, and memory definitely lost.
    errors=$(sed -n 's/.*ERROR SUMMARY: \([0-9]*\) errors.*/\1/p' "$logs/$name.log" | tail -n 1)
    lost=$(sed -n 's/.*definitely lost: \([0-9,]*\) bytes.*/\1/p' "$logs/$name.log" | tail -n 1)
    printf '%-16s %s: %s errors, %s bytes definitely lost, %ss\n' \
        "$name" "$status" "${errors:-?}" "${lost:-0}" "$(($(date +%s) - t0))"
    if [ "$status" = FAILED ]; then
        cat "$logs/$name.out"
        cat "$logs/$name.log"
    fi
done

if [ "$count" -eq 0 ]; then
    echo "memcheck: no core test binaries in $build/tests/core" >&2
    exit 1
fi
echo "memcheck: $count core test binaries, $failed failed, $(($(date +%s) - start))s"
[ "$failed" -eq 0 ]
