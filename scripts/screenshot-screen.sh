# Sourced by the screenshot scripts: Qt's offscreen platform on a screen of 3840 x 2400 pixels.
# Its own screen is 800 x 600, and Qt opens no window larger than two thirds of its screen, which
# would cut the larger dialogs to a scrolling part; this one leaves room at double scale too.
screenshot_screen=$(mktemp --suffix=.json)
trap 'rm -f "$screenshot_screen"' EXIT
cat > "$screenshot_screen" <<'JSON'
{"screens": [{"name": "screenshots", "x": 0, "y": 0, "width": 3840, "height": 2400,
              "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}
JSON
export QT_QPA_PLATFORM="offscreen:configfile=$screenshot_screen"
