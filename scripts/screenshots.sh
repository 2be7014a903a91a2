#!/usr/bin/env bash
# Renders the main views of the desktop program, in German and in English, into doc/screenshots/
# and, at double scale, into doc/screenshots/2x/; then the property dialogs alike into
# doc/screenshots/dialogs/ and doc/screenshots/2x/dialogs/. Each language shows its own sample
# jobs. Needs a build in build/ (scripts/run-main.sh makes one). No display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target ravelin-screenshots ravelin_catalogues ravelin_demo
source scripts/screenshot-screen.sh
QT_SCALE_FACTOR=1 build/bin/ravelin-screenshots doc/screenshots
mkdir -p doc/screenshots/2x
QT_SCALE_FACTOR=2 build/bin/ravelin-screenshots doc/screenshots/2x
scripts/dialog-screenshots.sh
