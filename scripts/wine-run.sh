#!/usr/bin/env bash
# Runs a 64-bit Windows program under Wine for the tests: wine-run.sh PROGRAM.exe [ARGS...]
# Now and then Wine fails to start a program at all: its loader prints only
# "wine client error:0: recvmsg: Connection reset by peer", or it ends at once with a failing status and
# prints nothing, and the program never runs. Every program run here prints something before it can
# fail (kestrum its build line, a test program its test list), so such a start is tried again (up to five
# times in all); anything the program itself printed, and every other failure, is passed on as it came.
# The program's output and messages come out together on standard output, in the order they were written
# (the tests read them as one text).
#
# Wine hands names (arguments, file names) between Linux and the program whole only when it runs in a
# UTF-8 locale: in the C locale it garbles every letter outside ASCII. A run in another locale runs in
# C.UTF-8, which Wine treats as the C locale otherwise (en-US, code page 1252).
set -u
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
case "${LC_ALL:-${LC_CTYPE:-${LANG:-}}}" in
  *[Uu][Tt][Ff]-8* | *[Uu][Tt][Ff]8*) ;;
  *) export LC_ALL=C.UTF-8 ;;
esac
out=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
trap 'rm -f "$out"' EXIT
for attempt in 1 2 3 4 5; do
  /usr/lib/wine/wine64 "$@" >"$out" 2>&1
  status=$?
  # Not started: a failing status with nothing printed, or with only Wine's own client errors.
  if [ "$status" -ne 0 ] && ! grep -qv '^wine client error:' "$out"; then
    if [ "$attempt" -lt 5 ]; then
      echo "wine-run.sh: Wine did not start $1 (status $status, $(head -n 1 "$out" | tr -d '\r')); trying again" >&2
      sleep 1
      continue
    fi
  fi
  break
done
cat "$out"
exit "$status"
