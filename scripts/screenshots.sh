#!/usr/bin/env bash
# Renders the main views of the desktop program, in German and in English, into doc/screenshots/.
# Needs a build in build/ (scripts/run-main.sh makes one). No display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target ravelin-screenshots ravelin_catalogues
QT_QPA_PLATFORM=offscreen build/bin/ravelin-screenshots doc/screenshots examples
scripts/dialog-screenshots.sh
