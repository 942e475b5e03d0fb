#!/bin/sh
# USB3 Vision access: a udev rule granting the seat's user the cameras, and a usbfs
# memory limit large enough for their transfers. Run as root.
# Every path lies below $TQLV_SYSROOT (empty on the host); under a sysroot only files change.
set -u
ROOT="${TQLV_SYSROOT:-}"
HERE=$(cd "$(dirname "$0")" && pwd) || exit 1
RULES="$ROOT/etc/udev/rules.d/60-tqlv-u3v.rules"
MODPROBE="$ROOT/etc/modprobe.d/60-tqlv-usbfs.conf"
TMPFILES="$ROOT/etc/tmpfiles.d/60-tqlv-usbfs.conf"
LIMIT="$ROOT/sys/module/usbcore/parameters/usbfs_memory_mb"
SAVED="$ROOT/var/lib/tqlv/usbfs-memory.saved"
WANT=1000

if [ ! -f "$SAVED" ] && [ -f "$LIMIT" ]; then
    mkdir -p "$(dirname "$SAVED")" || exit 1
    cat "$LIMIT" > "$SAVED.new" && mv "$SAVED.new" "$SAVED" || exit 1
fi

mkdir -p "$(dirname "$RULES")" "$(dirname "$MODPROBE")" "$(dirname "$TMPFILES")" || exit 1
cp "$HERE/60-tqlv-u3v.rules" "$RULES.new" && chmod 0644 "$RULES.new" && mv "$RULES.new" "$RULES" || exit 1
echo "options usbcore usbfs_memory_mb=$WANT" > "$MODPROBE.new" && chmod 0644 "$MODPROBE.new" \
    && mv "$MODPROBE.new" "$MODPROBE" || exit 1
echo "w /sys/module/usbcore/parameters/usbfs_memory_mb - - - - $WANT" > "$TMPFILES.new" \
    && chmod 0644 "$TMPFILES.new" && mv "$TMPFILES.new" "$TMPFILES" || exit 1

if [ -f "$LIMIT" ]; then
    echo "$WANT" > "$LIMIT" || exit 1
else
    echo "usbcore is not loaded: reboot to apply"
fi

if [ -z "$ROOT" ] && command -v udevadm >/dev/null 2>&1; then
    udevadm control --reload && udevadm trigger --subsystem-match=usb \
        || echo "udev did not reload its rules: reboot to apply"
fi
echo "USB3 Vision access set up"
exit 0
