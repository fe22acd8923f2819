#!/usr/bin/env bash
# tools/test-package.sh [build dir]
# Builds the Debian package from a build tree (default: build/, which the test command has
# already built), installs it with apt so that its dependencies resolve, checks the installed
# product the way a user's desktop meets it, purges it and checks that nothing of it is left.
# Installing needs root: run it as root, or it uses sudo. The package must not be installed
# already, since the test ends by purging it.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-${LUMORA_BUILD_DIR:-$root/build}}")
package=lumora-show
programs=(show creator starter)
project_type=application/x-lumora-project

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
apt_get() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -qq "$@"; }
is_installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep 'ok installed' >/dev/null; }
installed_packages() { dpkg-query -W -f='${Status} ${Package}\n' | awk '/ ok installed /{print $4}' | sort; }

if is_installed "$package"; then
    echo "$package is installed already; remove it first (this test purges it when it is done)" >&2
    exit 1
fi

tmp=$(mktemp -d /tmp/lumora-package.XXXXXX)
# Whatever the install brought in besides the package goes again with it.
brought_in=()
installed=0
cleanup() {
    if [ $installed = 1 ]; then
        echo "--- purging $package after an interrupted test"
        apt_get purge "$package" >/dev/null
    fi
    if [ ${#brought_in[@]} -gt 0 ]; then
        echo "--- purging what the install brought in: ${brought_in[*]}"
        apt_get purge "${brought_in[@]}" >/dev/null
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
# Settings, caches and sound server cookies of the programs run here stay out of the home folder.
export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_CACHE_HOME=$tmp/cache

passed=0 failed=0 skipped=0
check() {
    local what=$1; shift
    local out
    if out=$("$@" 2>&1); then
        passed=$((passed + 1))
        echo "ok: $what"
    else
        failed=$((failed + 1))
        echo "FAIL: $what"
        [ -n "$out" ] && printf '%s\n' "$out" | sed 's/^/    /'
    fi
}
finish() {
    echo "$passed passed, $failed failed, $skipped skipped"
    [ $failed = 0 ]
    exit
}

# --- the package
echo "::: building the package in $build"
bash "$root/tools/build.sh" "$build" || { echo "the build failed" >&2; exit 1; }
out=$build/package
rm -f "$out"/"$package"_*.deb
# cpack installs the tree and would build it first if it were stale: it shares the build lock.
(flock 9 && cd "$build" && cpack -G DEB -B "$out") 9>/tmp/lumora-build.lock || { echo "cpack failed" >&2; exit 1; }
debs=("$out"/"$package"_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || { echo "cpack made no single $package .deb in $out" >&2; exit 1; }
deb=${debs[0]}
echo "::: $deb"
dpkg-deb -f "$deb" Package Version Depends Recommends

# Every file lies under /usr; nothing in /etc, /opt or /usr/local.
only_under_usr() { ! dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./$' | grep -v '^\./usr/'; }
check "the package installs only under /usr" only_under_usr
depends=$(dpkg-deb -f "$deb" Depends)
depends_on() { printf '%s\n' "$depends" | tr ',|' '\n\n' | sed 's/ *(.*//; s/^ *//; s/ *$//' | grep -x "$1" >/dev/null; }
for need in libqt5multimedia5-plugins gstreamer1.0-plugins-good ffmpeg fonts-noto-cjk; do
    check "the package depends on $need, which the programs load or start at run time" depends_on "$need"
done

# The demo project comes from the build tree; the package does not ship the builder.
demo=$tmp/demo.lmra
"$build/bin/make-demo" "$demo" >/dev/null || { echo "make-demo failed" >&2; exit 1; }
# The same project without its suffix is recognised by its leading bytes alone.
cp "$demo" "$tmp/unnamed-project"
content_type() { GIO_USE_VFS=local gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }
type_before=$(content_type "$demo")
unnamed_type_before=$(content_type "$tmp/unnamed-project")
echo "before the install a project is typed $type_before, without its suffix $unnamed_type_before"
[ "$type_before" = $project_type ] &&
    echo "note: $project_type was known before the install (another installation of the product?)"

# --- install
echo "::: installing $deb"
before=$(installed_packages)
# Recommends stay out: the checks below prove that Depends alone give a working product.
installed=1
apt_get install --no-install-recommends "$deb" || { echo "apt-get install failed" >&2; exit 1; }
mapfile -t brought_in < <(comm -13 <(printf '%s\n' "$before") <(installed_packages) | grep -vx "$package")
[ ${#brought_in[@]} -gt 0 ] && echo "the install brought in: ${brought_in[*]}"
dpkg -L "$package" | grep -v '^/\.$' >"$tmp/files"
check "dpkg lists the package as installed" is_installed "$package"

upstream_version=$(dpkg-query -W -f='${Version}' "$package")
upstream_version=${upstream_version%-*}
for program in "${programs[@]}"; do
    path=/usr/bin/$program
    check "$path --help answers without a display" env -u DISPLAY -u WAYLAND_DISPLAY "$path" --help
    check "$path --version says the package's version $upstream_version" \
        test "$(env -u DISPLAY -u WAYLAND_DISPLAY "$path" --version)" = "$program (Lumora Show) $upstream_version"
done

# Every library a program links is found, and the package that holds it is a dependency:
# a library pulled in by chance on the build machine would be missing on a user's.
owner_of() {
    local path=$1
    dpkg-query -S "$path" 2>/dev/null && return
    # Debian's merged /usr: dpkg knows /lib files under the name they were shipped with.
    case "$path" in /usr/lib/*) dpkg-query -S "${path#/usr}" ;; /lib/*) dpkg-query -S "/usr$path" ;; *) false ;; esac
}
libraries_are_dependencies() {
    local binary=$1 ok=0 lib path owner
    for lib in $(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
        path=$(ldd "$binary" | awk -v lib="$lib" '$1 == lib {print $3}')
        if [ -z "$path" ] || [ "$path" = "not" ]; then
            echo "$lib is not found"; ok=1; continue
        fi
        owner=$(owner_of "$path" | head -n 1 | cut -d: -f1)
        if [ -z "$owner" ]; then
            echo "$lib ($path) belongs to no package"; ok=1
        elif ! depends_on "$owner"; then
            echo "$lib comes from $owner, which is not in Depends"; ok=1
        fi
    done
    return $ok
}
for program in "${programs[@]}"; do
    check "/usr/bin/$program links only libraries of packages it depends on" libraries_are_dependencies "/usr/bin/$program"
done

# The installed player draws the demo's first page (its 3D model) into a picture.
png=$tmp/page0.png
renders_demo() {
    bash "$root/tools/with-display.sh" /usr/bin/show --render-page 0 --output "$png" "$demo" || return 1
    [ -s "$png" ] || { echo "no picture was written"; return 1; }
    [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || { echo "not a PNG file"; return 1; }
    local size range
    size=$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 "$png")
    echo "picture size: $size"
    [[ $size =~ ^[1-9][0-9]*,[1-9][0-9]*$ ]] || { echo "the PNG does not decode"; return 1; }
    # A blank or single-coloured picture means the page was not drawn.
    range=$(ffmpeg -v error -i "$png" -vf format=gray,signalstats,metadata=print:file=- -f null - |
        sed -n 's/.*lavfi.signalstats.\(YMIN\|YMAX\)=//p' | sort -n | uniq | wc -l)
    [ "$range" -ge 2 ] || { echo "the picture is of one colour"; return 1; }
}
if grep -q -- '--render-page' <<<"$(env -u DISPLAY /usr/bin/show --help 2>/dev/null)"; then
    check "the installed player renders the demo's model page to a PNG" renders_demo
else
    skipped=$((skipped + 1))
    echo "SKIP: the installed player has no --render-page option, so the demo's model page is not rendered"
fi

# What a desktop reads: menu entries, AppStream metadata, the file type and its handler.
silent() { local out; out=$("$@" 2>&1); local rc=$?; printf '%s' "$out"; [ $rc = 0 ] && [ -z "$out" ]; }
starts_installed_program() {
    local program
    program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$1" | head -n 1)
    grep -qx "$program" "$tmp/files" && [ -x "$program" ] || { echo "Exec names $program"; return 1; }
}
mapfile -t entries < <(grep '^/usr/share/applications/.*\.desktop$' "$tmp/files")
mapfile -t metainfo < <(grep '^/usr/share/metainfo/.*\.xml$' "$tmp/files")
check "the package installs the two menu entries" test ${#entries[@]} = 2
for entry in "${entries[@]}"; do
    check "$entry passes desktop-file-validate" silent desktop-file-validate "$entry"
    check "$entry starts a program of the package" starts_installed_program "$entry"
done
check "the package installs AppStream metadata for both programs" test ${#metainfo[@]} = 2
for file in "${metainfo[@]}"; do
    check "$file passes appstreamcli validate" appstreamcli validate --no-net "$file"
done
check "the system's MIME database names a .lmra project $project_type" \
    test "$(content_type "$demo")" = $project_type
check "the system's MIME database recognises a project by its content" \
    test "$(content_type "$tmp/unnamed-project")" = $project_type
# Output is read whole before it is searched: grep -q ending a pipe early would fail the
# writer with SIGPIPE under pipefail.
opens_with_player() {
    local apps
    apps=$(GIO_USE_VFS=local gio mime $project_type 2>&1)
    printf '%s\n' "$apps"
    grep -q "org.lumorashow.Show.desktop" <<<"$apps"
}
check "the desktop database opens projects with the player" opens_with_player
for program in "${programs[@]}"; do
    check "man finds the compressed manual page of $program" \
        test "$(man -w "$program" 2>&1)" = "/usr/share/man/man1/$program.1.gz"
done

# --- purge
echo "::: purging $package"
apt_get purge "$package" || { echo "apt-get purge failed" >&2; finish; }
installed=0
check "dpkg no longer knows the package (no configuration files kept)" \
    test -z "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -v 'not-installed')"
files_gone() {
    local path left=0
    while IFS= read -r path; do
        [ -d "$path" ] && continue
        if [ -e "$path" ] || [ -L "$path" ]; then echo "$path is left"; left=1; fi
    done <"$tmp/files"
    return $left
}
# A folder the package brought may stay only when another package still owns it.
folders_gone() {
    local path left=0
    while IFS= read -r path; do
        [ -d "$path" ] || continue
        dpkg-query -S "$path" >/dev/null 2>&1 && continue
        echo "$path is left: $(ls -A "$path" | head -n 5 | tr '\n' ' ')"; left=1
    done <"$tmp/files"
    return $left
}
check "every file of the package is gone" files_gone
check "no folder of the package is left under /usr" folders_gone
check "the generated MIME entry is gone" test ! -e /usr/share/mime/application/x-lumora-project.xml
check "a .lmra project is typed as before the install" test "$(content_type "$demo")" = "$type_before"
check "a project without suffix is typed as before the install" \
    test "$(content_type "$tmp/unnamed-project")" = "$unnamed_type_before"
check "the desktop database no longer names the player" eval '! grep -rqs "org.lumorashow" /usr/share/applications/mimeinfo.cache'
finish
