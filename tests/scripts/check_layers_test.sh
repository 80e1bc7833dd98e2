#!/usr/bin/env bash
# The include-layer check fails, naming the line, on an include that climbs a layer or brings Qt
# into the core, and passes a tree whose includes all run downwards.
set -euo pipefail
check="$1"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{platform/qt,replay,views/table,exchange,app}
printf '#include "platform/file_io.h"\n' >"$tree/replay/loading.cpp"
printf '#include "replay/race_data.h"\n#include "views/graph/view_options.h"\n' >"$tree/views/table/timing_table.cpp"
printf '#include "platform/qt/surface_widget.h"\n#include "exchange/hotlap_file.h"\n' >"$tree/app/main_view.cpp"
printf '#include <QWidget>\n' >"$tree/platform/qt/surface_widget.h"

fail() { echo "FAILED: $*"; exit 1; }
out=$("$check" "$tree") || fail "a tree whose includes run downwards was refused: $out"

printf '#include "app/ini_settings.h"\n' >>"$tree/exchange/hotlap_file.h"
printf '// settings\n#include "views/table/colour_cycle.h"\n' >"$tree/replay/program_state.h"
printf '#include "platform/qt/fonts.h"\n' >"$tree/views/table/hot_regions.cpp"
if out=$("$check" "$tree"); then fail "climbing includes were accepted"; fi
grep -qx 'src/exchange/hotlap_file.h:1: hotlap_file.h (views, exchange, hotlap_client) includes app/ini_settings.h (app), a higher layer' <<<"$out" ||
    fail "no line for exchange -> app in: $out"
grep -q '^src/replay/program_state.h:2: .*views/table/colour_cycle.h' <<<"$out" || fail "no line for replay -> views in: $out"
grep -q '^src/views/table/hot_regions.cpp:1: the standard-library-only core includes platform/qt/fonts.h' <<<"$out" ||
    fail "no line for Qt in the core in: $out"
[ "$(wc -l <<<"$out")" -eq 3 ] || fail "expected exactly three offending lines: $out"
echo "check_layers_test: passed"
