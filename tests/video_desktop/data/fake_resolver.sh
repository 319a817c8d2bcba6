#!/bin/sh
# Stands in for the video site resolver in tests: records its arguments, one a line, in
# $FAKE_RESOLVER_ARGS and answers as $FAKE_RESOLVER_MODE says.
for arg in "$@"; do printf '%s\n' "$arg"; done > "$FAKE_RESOLVER_ARGS"
case "$FAKE_RESOLVER_MODE" in
  good) printf '%s\n' "$FAKE_RESOLVER_URL" ;;
  not-a-url) echo "hello there" ;;
  file) echo "file:///etc/passwd" ;;
  nothing) ;;
  slow) sleep 5; printf '%s\n' "$FAKE_RESOLVER_URL" ;;
  fail) echo "WARNING: a first line" >&2; printf "ERROR: [generic] Unsupported URL: x\n" >&2; exit 1 ;;
  # Closes its output and goes on, with a child of its own whose number it leaves behind.
  hang) exec >&-; sleep 5 & echo $! > "$FAKE_RESOLVER_ARGS.child"; wait ;;
esac
