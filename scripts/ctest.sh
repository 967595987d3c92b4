#!/usr/bin/env bash
# ctest with its arguments, failing also when a test it ran was skipped (a browser test that
# finds no page, say): where everything is built, as in ./test.sh and scripts/debian-root.sh,
# nothing may hide as a skip. ctest's own output passes through.
#   scripts/ctest.sh [CTEST ARGS...]
set -uo pipefail
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
ctest "$@" | tee "$log"
status=${PIPESTATUS[0]}
if grep -q ' (Skipped)$' "$log"; then
  echo "scripts/ctest.sh: these tests were skipped, which counts as a failure here:" >&2
  grep ' (Skipped)$' "$log" >&2
  status=1
fi
exit "$status"
