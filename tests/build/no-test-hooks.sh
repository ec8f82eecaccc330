#!/bin/sh
# Fails when the shipped program holds the name of a test hook: no-test-hooks.sh TONVELA_EXE
found=$(grep -a -o -E 'TONVELA_(TEST_COMMANDS|TEST_RECOVERY_ANSWER|TRACE_WINDOWS|TRACE_DIALOGS|AUTOSAVE_INTERVAL_MS)' "$1" | sort -u)
if [ -n "$found" ]; then
  echo "$1 holds test hooks: $found" >&2
  exit 1
fi
