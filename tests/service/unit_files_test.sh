#!/usr/bin/env bash
# The service's units as systemd reads them: `systemd-analyze verify` must accept each without a
# word (it reports many mistakes, such as an unknown setting, only as a warning).
set -euo pipefail
units=$1 # the build's units, naming the build's program
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
check() {
    local output
    if ! output=$("$@" 2>&1) || [[ -n "$output" ]]; then
        echo "FAILED: $*"
        echo "$output"
        exit 1
    fi
}
check systemd-analyze verify "$units/system/ravelin.service"
# The user manager's checks need a runtime directory of their own.
mkdir -m 700 "$scratch/run"
check env XDG_RUNTIME_DIR="$scratch/run" systemd-analyze --user verify "$units/user/ravelin.service"
echo "both units verified"
