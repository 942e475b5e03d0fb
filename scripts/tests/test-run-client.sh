#!/bin/sh
# Runs scripts/run-client without a display and checks that it explains itself
# instead of letting Qt abort.
set -u
script="$1"
bindir=$(mktemp -d)
trap 'rm -rf "$bindir"' EXIT
mkdir -p "$bindir/bin"
# A stand-in client that would fail the way Qt does without a display.
printf '#!/bin/sh\necho "could not connect to display" >&2\nexit 134\n' > "$bindir/bin/TQLV"
chmod +x "$bindir/bin/TQLV"

out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$script" "$bindir" 2>&1)
rc=$?
fail=0
[ "$rc" -eq 1 ] || { echo "expected exit 1 without a display, got $rc"; fail=1; }
echo "$out" | grep -q "graphical session" || { echo "no word of a graphical session: $out"; fail=1; }
echo "$out" | grep -q "xvfb-run" || { echo "no word of xvfb-run: $out"; fail=1; }
echo "$out" | grep -q "could not connect" && { echo "the client was started without a display"; fail=1; }

# With a display named, the client itself runs.
out=$(env -u WAYLAND_DISPLAY DISPLAY=:99 "$script" "$bindir" 2>&1)
rc=$?
[ "$rc" -eq 134 ] || { echo "expected the client's own exit 134 with DISPLAY set, got $rc"; fail=1; }
exit $fail
