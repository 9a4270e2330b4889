#!/usr/bin/env bash
# Runs a command on the X server of $DISPLAY (xvfb-run's) under a window
# manager, as the programs run on a shop's desktop: openbox is started first
# and managing the screen before the command runs, and ended after it. Exits
# with the command's status.
#   xvfb-run -a -s "-screen 0 1024x768x24" tests/tools/with_window_manager.sh COMMAND [ARG...]
set -u
ready=$(mktemp -u "${TMPDIR:-/tmp}/window-manager-ready.XXXXXX")
openbox --sm-disable --startup "touch $ready" >/dev/null 2>&1 &
wm=$!
for _ in $(seq 200); do
  [ -e "$ready" ] && break
  kill -0 "$wm" 2>/dev/null || break
  sleep 0.05
done
if [ ! -e "$ready" ]; then
  echo "the window manager (openbox) did not start on display ${DISPLAY:-none}" >&2
  kill "$wm" 2>/dev/null
  exit 1
fi
rm -f "$ready"
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit $status
