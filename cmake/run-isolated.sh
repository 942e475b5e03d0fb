#!/bin/sh
# Runs one test in network, PID and mount namespaces of its own: its own
# loopback (fixed ports such as GVCP's 3956), its own process list (programs
# that end other copies of themselves by name), its own /tmp (X displays, lock
# files) and /run/netns. Everything it started ends with it.
set -eu
exec unshare --net --pid --fork --mount-proc --kill-child -- sh -ec '
    mount -t tmpfs -o mode=1777 tqlv-tmp /tmp
    mkdir -p /run/netns
    mount -t tmpfs -o mode=0755 tqlv-netns /run/netns
    ip link set lo up
    "$@"' sh "$@"
