#!/usr/bin/env bash
# A system-wide install, staged with DESTDIR as packagers do: the standard folders and nothing
# else, no trace of the staging folder in any file, every file in the manifest, a valid desktop
# entry and metainfo, icons of the sizes their folders name, manual pages that render without
# warnings; --help names the history in the user's data folder. $1 is the bin/ folder of a
# system-wide build (build-deb/bin).
source "$(dirname "$0")/../x11/lib.sh"
build=$(cd "$BIN/.." && pwd)
stage="$WORK/stage"
DESTDIR="$stage" cmake --install "$build" >/dev/null
id=de.loknumerator.Loknumerator
expected="./usr/bin/loknumerator
./usr/bin/loknummer
./usr/share/applications/$id.desktop
./usr/share/bash-completion/completions/loknummer
./usr/share/doc/loknumerator/LICENSE.txt
./usr/share/doc/loknumerator/changelog.gz
./usr/share/doc/loknumerator/copyright"
for size in 128 16 24 256 32 48 64; do
    expected+=$'\n'"./usr/share/icons/hicolor/${size}x$size/apps/$id.png"
done
expected+="
./usr/share/icons/hicolor/scalable/apps/$id.svg
./usr/share/man/man1/loknumerator.1.gz
./usr/share/man/man1/loknummer.1.gz
./usr/share/metainfo/$id.metainfo.xml"
# The photo reader and its module, where photos are read, in the library folder of their own.
if [ -f "$build/bin/lokrecogniser.so" ]; then
    private="./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/loknumerator"
    expected+=$'\n'"$private/loknummer-foto"$'\n'"$private/lokrecogniser.so"
fi
actual=$(cd "$stage" && find . -type f -o -type l | LC_ALL=C sort)
[ "$actual" = "$(LC_ALL=C sort <<<"$expected")" ] || fail "installed: $actual"
listed=$(sed "s|^$stage||" "$build/install_manifest.txt" | sed 's|^|.|' | LC_ALL=C sort)
[ "$listed" = "$actual" ] || fail "the manifest lists: $listed"
grep -rlaF "$stage" "$stage" && fail "the staging folder is named in the files above"

desktop-file-validate "$stage/usr/share/applications/$id.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$stage/usr/share/metainfo/$id.metainfo.xml" >"$WORK/appstream" ||
    fail "the metainfo is not valid: $(cat "$WORK/appstream")"
for png in "$stage"/usr/share/icons/hicolor/*/apps/$id.png; do
    size=$(basename "$(dirname "$(dirname "$png")")")
    file "$png" | grep -q "${size/x/ x }, 8-bit/color RGBA" || fail "$png: $(file -b "$png")"
done
for page in "$stage"/usr/share/man/man1/*.1.gz; do
    zcat "$page" | groff -k -ww -man -Tutf8 >/dev/null 2>"$WORK/groff"
    [ ! -s "$WORK/groff" ] || fail "$(basename "$page"): $(cat "$WORK/groff")"
    zcat "$page" >"$WORK/page.1"
    mandoc -Tlint "$WORK/page.1" | grep -v ': STYLE: ' >"$WORK/mandoc" || true
    [ ! -s "$WORK/mandoc" ] || fail "$(basename "$page"): $(cat "$WORK/mandoc")"
done

# The completion offers a file name with blanks whole, as one name.
mkdir -p "$WORK/files"
touch "$WORK/files/Meine Liste.txt" "$WORK/files/Meine Fotos.jpg"
# completed COMMAND WORD: what the completion offers for WORD after loknummer COMMAND.
completed() {
    # shellcheck disable=SC2016 # expanded by the inner bash
    (cd "$WORK/files" && bash -c 'complete() { :; }; source "$1"
        COMP_WORDS=(loknummer "$2" "$3"); COMP_CWORD=2; _loknummer; printf "%s|" "${COMPREPLY[@]}"' \
        sh "$stage/usr/share/bash-completion/completions/loknummer" "$1" "$2")
}
for command in check foto; do
    completed=$(completed "$command" Meine)
    [ "$completed" = "Meine Fotos.jpg|Meine Liste.txt|" ] || [ "$completed" = "Meine Liste.txt|Meine Fotos.jpg|" ] ||
        fail "completion of $command Meine: $completed"
done
[ "$(completed foto --jo)" = "--jobs|" ] || fail "completion of foto --jo: $(completed foto --jo)"

mkdir -p "$WORK/home"
help=$(HOME="$WORK/home" XDG_DATA_HOME= "$stage/usr/bin/loknumerator" --help)
grep -qxF "Liste der Nummern: $WORK/home/.local/share/Loknumerator/Statistik.log" <<<"$help" ||
    fail "--help: $help"
[ "$(HOME="$WORK/home" "$stage/usr/bin/loknumerator" --version)" = "Loknumerator 1.1.0" ] || fail "--version"
# A relative XDG_DATA_HOME is ignored (the default folder is taken); an absolute one is used.
help=$(cd "$WORK" && HOME="$WORK/home" XDG_DATA_HOME=daten "$stage/usr/bin/loknumerator" --help)
grep -qxF "Liste der Nummern: $WORK/home/.local/share/Loknumerator/Statistik.log" <<<"$help" ||
    fail "--help with a relative XDG_DATA_HOME: $help"
help=$(HOME="$WORK/home" XDG_DATA_HOME="$WORK/daten" "$stage/usr/bin/loknumerator" --help)
grep -qxF "Liste der Nummern: $WORK/daten/Loknumerator/Statistik.log" <<<"$help" ||
    fail "--help with XDG_DATA_HOME: $help"
HOME="$WORK/home" QT_QPA_PLATFORM=offscreen "$stage/usr/bin/loknumerator" --gibtsnicht 2>"$WORK/err" && fail "an unknown option was taken"
grep -qxF 'loknumerator: Unbekannte Option: --gibtsnicht' "$WORK/err" || fail "unknown option: $(cat "$WORK/err")"
# Without a display (over ssh, say) a command line the program does not take gets its message
# and exit code 2 as well, Qt's own options beside it too; they need no window system.
for args in "--hilfe|Unbekannte Option: --hilfe" "-style Fusion -hilfe|Unbekannte Option: -hilfe" \
    "Liste.txt|Unerwartetes Argument: Liste.txt"; do
    code=0
    # shellcheck disable=SC2086 # the arguments are split on purpose
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= HOME="$WORK/home" LANG=de_DE.UTF-8 \
        "$stage/usr/bin/loknumerator" ${args%%|*} >/dev/null 2>"$WORK/err" || code=$?
    [ "$code" = 2 ] && [ "$(head -1 "$WORK/err")" = "loknumerator: ${args#*|}" ] ||
        fail "${args%%|*} without a display: exit $code, $(cat "$WORK/err")"
done
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= HOME="$WORK/home" "$stage/usr/bin/loknumerator" -reverse --version)" = "Loknumerator 1.1.0" ] ||
    fail "--version beside a Qt option"
[ -z "$(ls -A "$WORK/home")" ] || fail "--help or --version wrote: $(find "$WORK/home")"
echo "1 passed, 0 failed"
