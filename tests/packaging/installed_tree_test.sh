#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and uses it as a person who installed Tarvex
# would: the programs run from the prefix and find their data in share/tarvex and their settings
# under $XDG_CONFIG_HOME; the desktop entry, metainfo and file types pass their validators and
# map .vcr and .lap files; the man pages and the bash and zsh completion know every command and
# option of --help; the Debian package builds and holds the same files.
#
#   installed_tree_test.sh BUILD_DIR MAKE_INSTALL_PROGRAM
set -euo pipefail
export LC_ALL=C # one sort order and plain ASCII man pages
build=$1
make_install=$2
id=io.github.tarvex.Tarvex
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
expect_file() {
    [ -f "$1" ] || fail "not installed: ${1#"$tmp"/}"
}

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarvex-installed.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix dir" # a blank in the path on purpose
cmake --install "$build" --prefix "$prefix" >/dev/null

# --- the layout
for f in bin/tarvex bin/tarvex-cli share/tarvex/tracks/mnca.dat share/tarvex/tracks/README.md \
    share/tarvex/templates/default.vhs.enc "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
    "share/mime/packages/$id.xml" "share/icons/hicolor/scalable/apps/$id.svg" \
    share/man/man1/tarvex.1.gz share/man/man1/tarvex-cli.1.gz share/bash-completion/completions/tarvex-cli \
    share/zsh/vendor-completions/_tarvex-cli; do
    expect_file "$prefix/$f"
done
[ "$(find "$prefix/share/tarvex/templates" -name '*.enc' | wc -l)" -eq 25 ] || fail "not 25 templates"
for size in 48 128 256; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    expect_file "$png"
    file "$png" | grep -q "PNG image data, $size x $size" || fail "icon $size: $(file -b "$png")"
done
# Only what a user runs is installed: no test, benchmark or generator.
extra=$(find "$prefix/bin" -type f ! -name tarvex ! -name tarvex-cli)
[ -z "$extra" ] || fail "more programs in bin/: $extra"

# --- the installed programs on a generated game installation
game="$tmp/F1 2000"
"$make_install" "$game" --quick >/dev/null
replay="$game/replay/mnca_race.vcr"
export XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"

laps=$("$prefix/bin/tarvex-cli" laps "$replay") || fail "tarvex-cli laps exited $?"
grep -q "Monaco" <<<"$laps" || fail "tarvex-cli laps printed no Monaco race: $laps"
grep -Eq '[0-9]+\.[0-9]{2}\.[0-9]{3}' <<<"$laps" || fail "tarvex-cli laps printed no lap time"
# validate finds the templates in ../share/tarvex/templates by itself.
verdicts=$("$prefix/bin/tarvex-cli" validate --game "$game" "$replay" 2>&1) || fail "tarvex-cli validate: $verdicts"
grep -q "VEH: ok" <<<"$verdicts" || fail "validate found no intact vehicle file: $verdicts"

# The window reads its settings from $XDG_CONFIG_HOME/tarvex (without them the first run would
# ask for the game and a screenshot run would end with 1) and never writes beside itself.
mkdir -p "$XDG_CONFIG_HOME/tarvex"
printf '[TARVEX]\r\nf1_2000_dir : %s/\r\n' "$game" >"$XDG_CONFIG_HOME/tarvex/config.ini"
"$prefix/bin/tarvex" --screenshot "$tmp/with outline.png" "$replay" || fail "tarvex --screenshot exited $?"
file "$tmp/with outline.png" | grep -q "PNG image data" || fail "no screenshot written"
[ ! -e "$prefix/bin/config.ini" ] || fail "config.ini written into bin/"
# The outline comes from share/tarvex/tracks: without it the map differs.
mv "$prefix/share/tarvex/tracks/mnca.dat" "$tmp/"
"$prefix/bin/tarvex" --screenshot "$tmp/no outline.png" "$replay" || fail "tarvex --screenshot (no outline) exited $?"
mv "$tmp/mnca.dat" "$prefix/share/tarvex/tracks/"
cmp -s "$tmp/with outline.png" "$tmp/no outline.png" && fail "the map does not show share/tarvex/tracks/mnca.dat"

# --- the desktop files, with their own validators
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
grep -qx "Exec=tarvex %F" "$prefix/share/applications/$id.desktop" || fail "Exec is not 'tarvex %F'"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$tmp/appstream.txt" 2>&1 ||
    fail "appstreamcli validate: $(cat "$tmp/appstream.txt")"
# The metainfo together with the desktop entry it launches, as a software centre reads them.
appstreamcli validate-tree --no-net "$prefix" >"$tmp/appstream-tree.txt" 2>&1 ||
    fail "appstreamcli validate-tree: $(cat "$tmp/appstream-tree.txt")"

# The file types in a data folder of their own, as update-mime-database builds it for a user.
mkdir -p "$XDG_DATA_HOME/mime/packages" "$XDG_DATA_HOME/applications"
cp "$prefix/share/mime/packages/$id.xml" "$XDG_DATA_HOME/mime/packages/"
mime_log=$(update-mime-database "$XDG_DATA_HOME/mime" 2>&1) || fail "update-mime-database: $mime_log"
[ -z "$mime_log" ] || fail "update-mime-database complained: $mime_log"
mkdir -p "$tmp/files"
query() { # file name -> the type xdg-mime gives it
    : >"$tmp/files/$1"
    env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
        XDG_DATA_DIRS=/usr/share xdg-mime query filetype "$tmp/files/$1"
}
for name in "race.vcr:application/x-f1-2000-replay" "MONZ_RACE.VCR:application/x-f1-2000-replay" \
    "Race One.Vcr:application/x-f1-2000-replay" "fast.lap:application/x-f1-2000-hotlap" \
    "FAST.LAP:application/x-f1-2000-hotlap"; do
    got=$(query "${name%%:*}")
    [ "$got" = "${name#*:}" ] || fail "xdg-mime gives ${name%%:*} the type '$got', not ${name#*:}"
done
# The menu entry offers itself for both types.
cp "$prefix/share/applications/$id.desktop" "$XDG_DATA_HOME/applications/"
update-desktop-database "$XDG_DATA_HOME/applications"
for type in application/x-f1-2000-replay application/x-f1-2000-hotlap; do
    grep -q "^$type=$id.desktop;" "$XDG_DATA_HOME/applications/mimeinfo.cache" || fail "no entry opens $type"
done

# --- man pages: clean roff, and every command and option of --help described
for page in tarvex tarvex-cli; do
    warnings=$(LC_ALL=C MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1.gz" 2>&1 >"$tmp/$page.txt") ||
        fail "man $page exited $?"
    [ -z "$warnings" ] || fail "man $page warns: $warnings"
    "$prefix/bin/$page" --help >"$tmp/$page-help.txt"
    for word in $(grep -Eo '(^|[ [|])-{1,2}[a-z][a-z_-]*' "$tmp/$page-help.txt" | tr -d ' [|' | sort -u); do
        grep -q -- "$word" "$tmp/$page.txt" || fail "man $page does not describe $word"
    done
done
for command in $(sed -n 's/^.*Usage: *tarvex-cli \([a-z-]*\).*$/\1/p; s/^ *tarvex-cli \([a-z-]*\).*$/\1/p' "$tmp/tarvex-cli-help.txt"); do
    grep -q "^ *$command\b" "$tmp/tarvex-cli.txt" || fail "man tarvex-cli does not describe $command"
done

# --- bash completion: the commands and options --help lists, and replay and hotlap names
completion=$(
    cd "$tmp/files"
    mkdir -p "sub folder" && : >notes.txt
    bash -c '
        source "$1"
        complete_words() { COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMPREPLY=(); _tarvex_cli; printf "%s|" "${COMPREPLY[@]}"; }
        echo "commands: $(complete_words tarvex-cli "")"
        echo "options: $(for c in laps export-lap telemetry validate order; do complete_words tarvex-cli "$c" -; done)"
        echo "laps files: $(complete_words tarvex-cli laps "")"
        echo "validate files: $(complete_words tarvex-cli validate "")"
        echo "output: $(complete_words tarvex-cli export-lap -o "")"
    ' _ "$prefix/share/bash-completion/completions/tarvex-cli"
)
line() { sed -n "s/^$1: //p" <<<"$completion" | tr '|' '\n' | sed '/^$/d' | sort -u | tr '\n' '|'; }
help_commands=$(sed -n 's/^.*tarvex-cli \([a-z-]*\) .*$/\1/p' "$tmp/tarvex-cli-help.txt" | sort -u)
for command in $help_commands; do
    grep -qw -- "$command" <<<"$(line commands)" || fail "completion offers no command $command"
done
help_options=$(grep -Eo '(^|[ [])-{1,2}[a-z][a-z-]*' "$tmp/tarvex-cli-help.txt" | tr -d ' [' | grep -vx -- -h | sort -u | tr '\n' '|')
[ "$(line options)" = "$help_options" ] || fail "completion offers options '$(line options)', --help lists '$help_options'"
[ "$(line 'laps files')" = "FAST.LAP|MONZ_RACE.VCR|Race One.Vcr|fast.lap|race.vcr|sub folder|" ] ||
    fail "laps completes '$(line 'laps files')'"
[ "$(line 'validate files')" = "MONZ_RACE.VCR|Race One.Vcr|race.vcr|sub folder|" ] ||
    fail "validate completes '$(line 'validate files')'"
[ "$(line output)" = "FAST.LAP|fast.lap|sub folder|" ] || fail "export-lap -o completes '$(line output)'"

# --- zsh completion, typed into an interactive zsh: the same commands, options and names
zsh_line() { # command line -> the matches, joined by "|"
    timeout 60 zsh -f "$(dirname "$0")/zsh_complete.zsh" "$prefix/share/zsh/vendor-completions" "$tmp/files" "$1" |
        sed 's/\\ / /g' | tr '\n' '|'
}
# A pseudo-terminal on a loaded machine can hand back a read cut short: a line is typed again, up
# to three times, before its matches count as wrong.
zsh_expect() { # command line, expected matches joined by "|"
    local got
    for _ in 1 2 3; do
        got=$(zsh_line "$1")
        [ "$got" = "$2" ] && return 0
    done
    fail "zsh: '$1' completes '$got', expected '$2'"
}
zsh_expect "tarvex-cli " "export-lap|help|laps|order|telemetry|validate|"
zsh_options=""
for _ in 1 2 3; do
    zsh_options=$(for c in laps export-lap telemetry validate order; do zsh_line "tarvex-cli $c -"; done | tr '|' '\n' | sed '/^$/d' | sort -u | tr '\n' '|')
    [ "$zsh_options" = "$help_options" ] && break
done
[ "$zsh_options" = "$help_options" ] || fail "zsh offers options '$zsh_options', --help lists '$help_options'"
zsh_expect "tarvex-cli laps " "FAST.LAP|MONZ_RACE.VCR|Race One.Vcr|fast.lap|race.vcr|sub folder|"
zsh_expect "tarvex-cli validate " "MONZ_RACE.VCR|Race One.Vcr|race.vcr|sub folder|"
zsh_expect "tarvex-cli export-lap -o " "FAST.LAP|fast.lap|sub folder|"

# --- the Debian package, built from this tree with CPack (not installed)
cpack_log=$(cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/deb" 2>&1) || fail "cpack: $cpack_log"
deb=$(find "$tmp/deb" -maxdepth 1 -name 'tarvex_*.deb' | head -n1)
if [ -z "$deb" ]; then
    fail "no .deb made: $cpack_log"
else
    dpkg-deb -c "$deb" | awk '{print $6}' >"$tmp/deb-files.txt"
    for f in ./usr/bin/tarvex ./usr/bin/tarvex-cli ./usr/share/tarvex/tracks/mnca.dat \
        ./usr/share/tarvex/templates/default.vhs.enc "./usr/share/applications/$id.desktop" \
        "./usr/share/metainfo/$id.metainfo.xml" "./usr/share/mime/packages/$id.xml" \
        "./usr/share/icons/hicolor/256x256/apps/$id.png" ./usr/share/man/man1/tarvex.1.gz ./usr/share/man/man1/tarvex-cli.1.gz \
        ./usr/share/bash-completion/completions/tarvex-cli ./usr/share/zsh/vendor-completions/_tarvex-cli; do
        grep -qxF -- "$f" "$tmp/deb-files.txt" || fail "the package lacks $f"
    done
    depends=$(dpkg-deb -f "$deb" Depends)
    grep -q "libqt6widgets6" <<<"$depends" || fail "Depends computed without Qt: $depends"
    [ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "Section is not games"
    [ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "installed tree and package: all checks passed"
