#!/bin/sh
# The isolated runner from a checkout below /tmp, in a 0700 folder with a blank in
# its path: the test sees its tree, a /tmp of its own, and its exit status comes back.
set -eu
runner=$(cd "$(dirname "$0")" && pwd -P)/run-isolated.sh
base=$(mktemp -d /tmp/tqlv-isolated-XXXXXX)
trap 'rm -rf "$base"' EXIT
chmod 0700 "$base"
tree="$base/a clone"
mkdir -p "$tree/cmake" "$tree/build/bin" "$tree/build/tests"
cp "$runner" "$tree/cmake/run-isolated.sh"
echo fixture > "$tree/build/bin/fixture"
echo outer > "$base/outer-only"
cat > "$tree/build/tests/probe" <<'PROBE'
#!/bin/sh
set -eu
[ "$(cat "$TQLV_BIN_DIR/fixture")" = fixture ] || { echo "the build tree is hidden" >&2; exit 10; }
[ -x "$TQLV_SOURCE_DIR/cmake/run-isolated.sh" ] || { echo "the source tree is hidden" >&2; exit 11; }
[ ! -e "$(dirname "$TQLV_SOURCE_DIR")/outer-only" ] || { echo "the outer /tmp shows through" >&2; exit 12; }
[ "$(pwd -P)" = "$(dirname "$0")" ] || { echo "the working folder moved: $(pwd -P)" >&2; exit 13; }
touch /tmp/own-file
exit "${PROBE_STATUS:-0}"
PROBE
chmod 0755 "$tree/build/tests/probe"
run() {
    (cd "$tree/build/tests" && TQLV_BIN_DIR="$tree/build/bin" TQLV_SOURCE_DIR="$tree" \
        PROBE_STATUS="$1" "$tree/cmake/run-isolated.sh" "$tree/build/tests/probe")
}
run 0
status=0
run 7 || status=$?
[ "$status" -eq 7 ] || { echo "exit status $status, not 7" >&2; exit 1; }
[ ! -e /tmp/own-file ] || { echo "the test wrote into the outer /tmp" >&2; exit 1; }
echo "isolated runner: ok"
