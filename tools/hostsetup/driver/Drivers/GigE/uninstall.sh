#!/bin/sh
# Undoes install.sh: removes its sysctl drop-in and puts back the values saved before it.
set -u
ROOT="${TQLV_SYSROOT:-}"
CONF="$ROOT/etc/sysctl.d/60-tqlv-gige.conf"
SAVED="$ROOT/var/lib/tqlv/gige-receive.saved"
RMEM="$ROOT/proc/sys/net/core/rmem_max"
RPF="$ROOT/proc/sys/net/ipv4/conf/all/rp_filter"

rm -f "$CONF" || exit 1
if [ -f "$SAVED" ]; then
    rmem=$(sed -n 's/^rmem_max=\([0-9][0-9]*\)$/\1/p' "$SAVED")
    rpf=$(sed -n 's/^rp_filter=\([0-2]\)$/\1/p' "$SAVED")
    [ -n "$rmem" ] && { echo "$rmem" > "$RMEM" || exit 1; }
    [ -n "$rpf" ] && { echo "$rpf" > "$RPF" || exit 1; }
    rm -f "$SAVED" || exit 1
fi
echo "GigE Vision receive path restored"
exit 0
