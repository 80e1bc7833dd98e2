#!/usr/bin/env bash
# docs/ARCHITECTURE.md walks through the code by function name: every `name()` and
# `Class::name()` it writes must still be a function of src/, so a rename that leaves the page
# behind fails here, naming what is gone.
set -euo pipefail
doc="$1"
src="$2"
missing=()
while IFS= read -r name; do
    function=${name##*::}
    if [[ $name == *::* ]]; then
        class=${name%::*}
        # Defined out of line (Class::name() in a .cpp), or declared in the class's own header.
        grep -rqE "\b${class}::${function}\(" "$src" && continue
        headers=$(grep -rlE "(class|struct) ${class}\b" "$src" --include=*.h || true)
        [ -n "$headers" ] && grep -qE "\b${function}\(" $headers && continue
    else
        grep -rqE "\b${function}\(" "$src" && continue
    fi
    missing+=("$name()")
done < <(grep -oE '`[A-Za-z_][A-Za-z0-9_:]*\(\)`' "$doc" | tr -d '`' | sed 's/()$//' | sort -u)
if [ ${#missing[@]} -gt 0 ]; then
    echo "FAILED: $(basename "$doc") names functions that src/ no longer has: ${missing[*]}"
    exit 1
fi
echo "architecture_doc_test: every function the page names exists"
