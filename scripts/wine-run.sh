#!/usr/bin/env bash
# Runs a 64-bit Windows program under Wine for the tests: wine-run.sh PROGRAM.exe [ARGS...]
# Now and then Wine fails to start a program at all: its loader prints only
# "wine client error:0: recvmsg: Connection reset by peer" and the program never runs. Such a start is
# tried again (up to three times in all); anything the program itself printed, and every other failure,
# is passed on as it came. The program's output and messages come out together on standard output, in
# the order they were written (the tests read them as one text).
set -u
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
out=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
trap 'rm -f "$out"' EXIT
for attempt in 1 2 3; do
  /usr/lib/wine/wine64 "$@" >"$out" 2>&1
  status=$?
  # Not started: something was printed, and every line of it is Wine's own client error.
  if [ "$status" -ne 0 ] && [ -s "$out" ] && ! grep -qv '^wine client error:' "$out"; then
    if [ "$attempt" -lt 3 ]; then
      echo "wine-run.sh: Wine did not start $1 ($(head -n 1 "$out")); trying again" >&2
      sleep 1
      continue
    fi
  fi
  break
done
cat "$out"
exit "$status"
