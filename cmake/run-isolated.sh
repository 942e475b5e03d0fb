#!/bin/sh
# Runs one test in network, PID and mount namespaces of its own: its own
# loopback (fixed ports such as GVCP's 3956), its own process list (programs
# that end other copies of themselves by name), its own /tmp (X displays, lock
# files) and /run/netns. Everything it started ends with it.
# The checkout and the build stay where they are, even when they lie below /tmp:
# the source tree, $TQLV_SOURCE_DIR, the build ($TQLV_BIN_DIR/..), the test's
# folder and the working folder are mounted back into the fresh /tmp.
set -eu
src=$(cd "$(dirname "$0")/.." && pwd -P)
keep=
for p in "$src" "${TQLV_SOURCE_DIR:-}" "${TQLV_BIN_DIR:+$TQLV_BIN_DIR/..}" "$(dirname "$1")" "$(pwd -P)"; do
    [ -n "$p" ] && [ -d "$p" ] || continue
    p=$(cd "$p" && pwd -P)
    case "$p" in
        /tmp/*) keep="$keep$p
" ;;
    esac
done
# Parents before what lies inside them, so each tree is mounted once.
keep=$(printf '%s' "$keep" | awk 'NF' | LC_ALL=C sort -u)
export TQLV_ISOLATED_KEEP="$keep"
exec unshare --net --pid --fork --mount-proc --kill-child -- sh -ec '
    mkdir -p /run/netns
    mount -t tmpfs -o mode=0755 tqlv-netns /run/netns
    outer=/run/netns/.outer-tmp
    if [ -n "$TQLV_ISOLATED_KEEP" ]; then
        mkdir "$outer"
        mount --rbind /tmp "$outer"
    fi
    mount -t tmpfs -o mode=1777 tqlv-tmp /tmp
    if [ -n "$TQLV_ISOLATED_KEEP" ]; then
        printf "%s\n" "$TQLV_ISOLATED_KEEP" | while IFS= read -r p; do
            [ -e "$p" ] && continue
            mkdir -p "$p"
            mount --rbind "$outer${p#/tmp}" "$p"
        done
        umount -l "$outer"
        rmdir "$outer"
    fi
    unset TQLV_ISOLATED_KEEP
    cd "$PWD"
    ip link set lo up
    "$@"' sh "$@"
