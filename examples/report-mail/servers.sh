#!/usr/bin/env bash
# Starts the mail server this example sends to: on 127.0.0.1:42525, keeping every message it
# receives as a file below BASE/outbox. BASE defaults to the example's "Base" parameter.
# Runs until Ctrl+C.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
base=${1:-/tmp/ravelin-examples/report-mail}
exec /usr/bin/python3 "$here/../../scripts/servers/smtp_sink.py" --port 42525 --folder "$base/outbox"
