#!/usr/bin/env bash
# desktopcheck.sh stage <build dir> <staging dir> <prefix>
#   installs the build into the staging folder as a package build would (DESTDIR);
# desktopcheck.sh validate <staging dir> <prefix>
#   checks what a desktop reads from it with the freedesktop validators.
# desktopcheck.sh thumbnail <staging dir> <prefix> <make-demo program> <work dir>
#   runs the installed thumbnailer's command on a project as a file manager would.
set -uo pipefail
mode=$1

if [ "$mode" = stage ]; then
    build=$2 stage=$3 prefix=$4
    rm -rf "$stage"
    DESTDIR="$stage" cmake --install "$build" --prefix "$prefix"
    exit $?
fi

if [ "$mode" = thumbnail ]; then
    stage=$2 prefix=$3 make_demo=$4 work=$5
    thumbnailer=$stage$prefix/share/thumbnailers/lumora-show.thumbnailer
    exec_line=$(sed -n 's/^Exec=//p' "$thumbnailer" | head -n 1)
    [ -n "$exec_line" ] || { echo "FAIL: $thumbnailer has no Exec line"; exit 1; }
    rm -rf "$work" && mkdir -p "$work/a folder"
    # A name with a space: each field must reach the player as one argument.
    project="$work/a folder/my demo.lmra"
    "$make_demo" "$project" >/dev/null || { echo "FAIL: make-demo could not write $project"; exit 1; }
    failed=0
    for size in 128 256; do
        output="$work/thumbnail-$size.png"
        # The desktop's own substitution: each field code becomes exactly one argument.
        read -r -a words <<<"$exec_line"
        command=()
        for word in "${words[@]}"; do
            word=${word//%i/$project}
            word=${word//%u/file://$project}
            word=${word//%o/$output}
            word=${word//%s/$size}
            command+=("${word//%%/%}")
        done
        # The program named by the entry, as installed into the staging folder.
        command[0]=$stage${command[0]}
        if ! "${command[@]}"; then
            echo "FAIL: the thumbnailer's command failed at size $size: ${command[*]}"
            failed=1
            continue
        fi
        # The picture's size from its PNG header: signature, then IHDR width and height.
        read -r -a header < <(od -An -tu1 -N24 "$output" | tr -s ' \n' ' ')
        signature="${header[*]:0:8}"
        width=$(( (header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19] ))
        height=$(( (header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23] ))
        if [ "$signature" != "137 80 78 71 13 10 26 10" ]; then
            echo "FAIL: $output is not a PNG picture"
            failed=1
        elif [ "$width" -gt "$size" ] || [ "$height" -gt "$size" ] ||
             { [ "$width" -ne "$size" ] && [ "$height" -ne "$size" ]; }; then
            echo "FAIL: the thumbnail is ${width}x$height, not fitted inside ${size}x$size"
            failed=1
        else
            echo "thumbnail at $size: ${width}x$height"
        fi
    done
    exit $failed
fi

stage=$2 prefix=$3
root=$stage$prefix
share=$root/share
failed=0 passed=0
check() {
    local what=$1; shift
    local out
    if out=$("$@" 2>&1); then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: $what"
        [ -n "$out" ] && printf '%s\n' "$out" | sed 's/^/    /'
    fi
}
# The validators exit 0 on hints and pedantic remarks; we ship without any.
silent() { local out; out=$("$@" 2>&1); local rc=$?; printf '%s' "$out"; [ $rc = 0 ] && [ -z "$out" ]; }
is_exec() { [ -f "$1" ] && [ -x "$1" ]; }
has_line() { grep -qx -- "$1" "$2"; }
entry_value() { sed -n "s/^$1=//p" "$2" | head -n 1; }
# "Exec=/usr/bin/show %f" names an installed program under the prefix, not one on PATH.
names_installed_program() {
    local program=${1%% *}
    case "$program" in "$prefix"/bin/*) ;; *) echo "$program is not under $prefix/bin"; return 1 ;; esac
    is_exec "$stage$program" || { echo "$stage$program is not an installed program"; return 1; }
}
# man-db reports roff mistakes on standard error.
formats_cleanly() {
    local err
    err=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$1" 2>&1 >/dev/null)
    printf '%s' "$err"
    [ -z "$err" ]
}
has_icon() { compgen -G "$share/icons/hicolor/*/$1/$2.*" >/dev/null; }

for program in show creator starter; do
    check "$program is installed beside the others in $prefix/bin" is_exec "$root/bin/$program"
done

entries=("$share"/applications/*.desktop)
check "two desktop entries are installed" test ${#entries[@]} -eq 2
for entry in "${entries[@]}"; do
    [ -f "$entry" ] || continue
    name=$(basename "$entry")
    check "$name passes desktop-file-validate" silent desktop-file-validate "$entry"
    check "$name starts an installed program" names_installed_program "$(entry_value Exec "$entry")"
    check "$name tries an installed program" names_installed_program "$(entry_value TryExec "$entry")"
    check "$name has its icon in the hicolor theme" has_icon apps "$(entry_value Icon "$entry")"
    metainfo=$share/metainfo/${name%.desktop}.metainfo.xml
    check "$name has AppStream metadata of the same id" test -f "$metainfo"
    check "the metadata launches $name" grep -q "<launchable type=\"desktop-id\">$name</launchable>" "$metainfo"
done
player=$share/applications/org.lumorashow.Show.desktop
check "the player's entry opens project files" has_line "MimeType=application/x-lumora-project;" "$player"
check "the player's entry passes a file to the player" grep -q '^Exec=.* %[fF]$' "$player"

check "the AppStream metadata passes appstreamcli validate" \
    appstreamcli validate --no-net "$share"/metainfo/*.metainfo.xml

thumbnailer=$share/thumbnailers/lumora-show.thumbnailer
check "the project thumbnailer is installed" test -f "$thumbnailer"
check "the thumbnailer is a thumbnailer entry" grep -qxF "[Thumbnailer Entry]" "$thumbnailer"
check "the thumbnailer draws project files" has_line "MimeType=application/x-lumora-project;" "$thumbnailer"
check "the thumbnailer runs an installed program" names_installed_program "$(entry_value Exec "$thumbnailer")"
check "the thumbnailer tries an installed program" names_installed_program "$(entry_value TryExec "$thumbnailer")"
check "the thumbnailer is given the file, the picture and the size" \
    grep -q '^Exec=.* --render-page 0 .*%o.*%s.* %i$' "$thumbnailer"

mime=$share/mime/packages/lumora-show.xml
check "the project file type is installed" test -f "$mime"
check "the project file type has its icon" has_icon mimetypes application-x-lumora-project

for page in show creator starter; do
    man=$share/man/man1/$page.1
    check "the manual page of $page is installed" test -f "$man"
    check "the manual page of $page formats without warnings" \
        formats_cleanly "$man"
done

echo "$passed passed, $failed failed"
[ $failed = 0 ]
