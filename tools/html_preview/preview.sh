#!/usr/bin/env bash
# Writes the HTML page of the sample area (page.html, by the html_preview
# tool) and beside it the same page with the harness script appended
# (harness.html), which lists under the page each cell's computed
# background, alignments, font size and borders. Takes a screenshot of the
# harness (harness.png) with a headless browser when one is installed;
# with Chromium it also saves the list as text (harness.txt). For a person
# to look at; CI does not run it.
#
#   tools/html_preview/preview.sh [BUILD_FOLDER [OUTPUT_FOLDER]]
#
# BUILD_FOLDER defaults to build/test, which must hold the html_preview
# target (cmake --build --preset test --target html_preview); OUTPUT_FOLDER
# to BUILD_FOLDER/html-preview.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build/test}" && pwd)
out=${2:-$build/html-preview}
tool="$build/tools/html_preview"

if [ ! -x "$tool" ]; then
  echo "no $tool: build the target html_preview first" >&2
  exit 1
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
"$tool" "$out/page.html"
{
  cat "$out/page.html"
  printf '\r\n<script>\n'
  cat "$here/harness.js"
  printf '</script>\n'
} >"$out/harness.html"
echo "wrote $out/page.html and $out/harness.html"

browser=""
for candidate in chromium chromium-browser google-chrome firefox; do
  if command -v "$candidate" >/dev/null 2>&1; then
    browser=$candidate
    break
  fi
done
if [ -z "$browser" ]; then
  echo "no headless browser is installed (chromium or firefox): open $out/harness.html in one"
  exit 0
fi

url="file://$out/harness.html"
if [ "$browser" = firefox ]; then
  firefox --headless --window-size=1400,1800 --screenshot "$out/harness.png" "$url"
else
  # As root Chromium runs only without its sandbox.
  flags=(--headless --disable-gpu --no-sandbox --hide-scrollbars)
  "$browser" "${flags[@]}" --window-size=1400,1800 --screenshot="$out/harness.png" "$url" \
    2>"$out/browser.log"
  "$browser" "${flags[@]}" --window-size=1400,1800 --dump-dom "$url" 2>>"$out/browser.log" |
    sed -n '/<pre id="harness-list"/,/<\/pre>/p' | sed -e 's/<[^>]*>//g' \
      -e 's/&quot;/"/g' -e 's/&lt;/</g' -e 's/&gt;/>/g' -e 's/&amp;/\&/g' >"$out/harness.txt"
  echo "wrote $out/harness.txt"
fi
echo "wrote $out/harness.png ($browser)"
