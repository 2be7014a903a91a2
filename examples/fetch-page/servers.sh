#!/usr/bin/env bash
# Starts the web server this example fetches from: on 127.0.0.1:42080, serving BASE/web with a
# sample page. BASE defaults to the example's "Base" parameter. Runs until Ctrl+C.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
base=${1:-/tmp/ravelin-examples/fetch-page}
mkdir -p "$base/web/www"
printf '<!DOCTYPE html>\n<title>Status</title>\n<p>All services are running.</p>\n' > "$base/web/www/index.html"
exec "$here/../../scripts/servers/http-server.sh" "$base/web" 42080
