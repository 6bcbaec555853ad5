#!/bin/sh
# The record dump with the lane changed: the Biopython comparison must report it.
"$TRACE_RECORD_DUMP" "$@" | sed 's/^lane\t.*/lane\t9999/'
