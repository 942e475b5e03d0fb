#!/bin/sh
# GigE Vision receive path: socket receive buffers large enough for a frame burst, and
# a reverse-path filter that lets camera streams in on any adapter. Run as root.
# Every path lies below $TQLV_SYSROOT (empty on the host); nothing else is called.
set -u
ROOT="${TQLV_SYSROOT:-}"
CONF="$ROOT/etc/sysctl.d/60-tqlv-gige.conf"
SAVED="$ROOT/var/lib/tqlv/gige-receive.saved"
RMEM="$ROOT/proc/sys/net/core/rmem_max"
RPF="$ROOT/proc/sys/net/ipv4/conf/all/rp_filter"
WANT_RMEM=33554432

# The values before the first install, kept for the uninstall.
if [ ! -f "$SAVED" ]; then
    mkdir -p "$(dirname "$SAVED")" || exit 1
    {
        echo "rmem_max=$(cat "$RMEM")"
        echo "rp_filter=$(cat "$RPF")"
    } > "$SAVED.new" && mv "$SAVED.new" "$SAVED" || exit 1
fi

mkdir -p "$(dirname "$CONF")" || exit 1
cat > "$CONF.new" <<'CONF' || exit 1
# GigE Vision cameras (TQLV driver installation tool)
net.core.rmem_max = 33554432
net.ipv4.conf.all.rp_filter = 2
CONF
chmod 0644 "$CONF.new" && mv "$CONF.new" "$CONF" || exit 1

# Now as well as at boot; a larger buffer limit is never lowered.
current=$(cat "$RMEM" 2>/dev/null || echo 0)
if [ "${current:-0}" -lt "$WANT_RMEM" ]; then
    echo "$WANT_RMEM" > "$RMEM" || exit 1
fi
echo 2 > "$RPF" || exit 1
echo "GigE Vision receive path set up"
exit 0
