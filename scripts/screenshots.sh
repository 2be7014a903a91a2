#!/usr/bin/env bash
# Renders the main views of the desktop program, in German and in English, into doc/screenshots/
# and, at double scale, into doc/screenshots/2x/; then the property dialogs alike.
# Needs a build in build/ (scripts/run-main.sh makes one). No display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target ravelin-screenshots ravelin_catalogues
QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1 build/bin/ravelin-screenshots doc/screenshots examples
mkdir -p doc/screenshots/2x
QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 build/bin/ravelin-screenshots doc/screenshots/2x examples
scripts/dialog-screenshots.sh
