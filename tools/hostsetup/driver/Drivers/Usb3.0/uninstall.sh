#!/bin/sh
# Undoes install.sh: removes the files it wrote (never the system's own rules) and puts
# back the usbfs memory limit saved before it.
set -u
ROOT="${TQLV_SYSROOT:-}"
RULES="$ROOT/etc/udev/rules.d/60-tqlv-u3v.rules"
MODPROBE="$ROOT/etc/modprobe.d/60-tqlv-usbfs.conf"
TMPFILES="$ROOT/etc/tmpfiles.d/60-tqlv-usbfs.conf"
LIMIT="$ROOT/sys/module/usbcore/parameters/usbfs_memory_mb"
SAVED="$ROOT/var/lib/tqlv/usbfs-memory.saved"

rm -f "$RULES" "$MODPROBE" "$TMPFILES" || exit 1
if [ -f "$SAVED" ]; then
    limit=$(sed -n 's/^\([0-9][0-9]*\)$/\1/p' "$SAVED")
    if [ -n "$limit" ] && [ -f "$LIMIT" ]; then
        echo "$limit" > "$LIMIT" || exit 1
    fi
    rm -f "$SAVED" || exit 1
fi

if [ -z "$ROOT" ] && command -v udevadm >/dev/null 2>&1; then
    udevadm control --reload && udevadm trigger --subsystem-match=usb \
        || echo "udev did not reload its rules: reboot to apply"
fi
echo "USB3 Vision access removed"
exit 0
