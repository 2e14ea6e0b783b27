#!/usr/bin/env bash
# Installs what is missing, builds the program (the tests and benches are
# test.sh's) and starts it on a copy of the demo panel in a new folder outside
# the checkout, so nothing it writes lands in the repository. With a display
# the window opens; without one the run is headless and says what it wrote.
# With a display, arguments replace the demo and go to the program as they
# are; headless, they are added to the demo run's options.
set -euo pipefail
cd "$(dirname "$0")"
source tools/bootstrap.sh
ensure_packages
echo "Building Quillmate (${BUILD_DIR:-build}/bin/quillmate) ..."
build_quillmate quillmate
program="$PWD/$BUILD_DIR/bin/quillmate"

has_display() {
  [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]
}

if [ $# -gt 0 ] && has_display; then
  exec "$program" "$@"
fi

# The demo panel with the files it names (parameter map, catalog, pin mapping).
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmate-demo.XXXXXX")
cp examples/demo.xml examples/demo_parameters.xml examples/demo_catalog.xml examples/pins_chip.xml "$work/"
cd "$work"

if has_display; then
  echo "Quillmate opens a copy of the demo panel: $work/demo.xml"
  echo "Headers, projects and other files you save go to $work unless you choose another folder."
  exec "$program" "$work/demo.xml"
fi

export QT_QPA_PLATFORM=offscreen
set +e
# A headless run prints every console line on standard error as plain text:
# messages.log is the log to read (console.log holds the errors as the
# window's console shows them, in HTML).
"$program" -q -c"$work/console.log" -s"$work/demo.qlmp" "$work/demo.xml" "$@" 2>"$work/messages.log"
rc=$?
set -e
if [ $rc -eq 0 ]; then
  echo "Quillmate ran headless (no display) on a copy of the demo panel and wrote into $work:"
  ls -1 *.qlmp *.h 2>/dev/null | sed 's/^/  /'
else
  echo "Quillmate exited with code $rc; see $work/messages.log." >&2
fi
echo "Messages of the run: $work/messages.log"
exit $rc
