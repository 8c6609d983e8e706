# Sourced, not run: upstream sources from Debian's source packages, the ones Debian built this machine's
# packages from. The machine's apt configuration is left alone: the deb-src list is derived from the
# machine's own sources into a private folder under the given deps folder. After
#   source tools/deb_sources.sh DEPS
# `upstream_tarball PACKAGE [VERSION]` sets $tarball to the path of the package's upstream tarball in
# DEPS/src, fetching it only when it is not there yet (a variable, not output: the package lists are
# then updated at most once per run).

deb_deps=$(realpath -m "$1")
deb_apt_dir="$deb_deps/apt"
deb_src_dir="$deb_deps/src"
deb_updated=""
mkdir -p "$deb_apt_dir/sources.list.d" "$deb_apt_dir/lists/partial" "$deb_src_dir"

# deb-src twins of every active 'deb' entry the machine already uses (one-line and deb822 forms).
: > "$deb_apt_dir/sources.list"
if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >> "$deb_apt_dir/sources.list"
fi
for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >> "$deb_apt_dir/sources.list"
done
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$f" > "$deb_apt_dir/sources.list.d/$(basename "$f")"
done

deb_apt_opts=(-o "Dir::Etc::SourceList=$deb_apt_dir/sources.list"
              -o "Dir::Etc::SourceParts=$deb_apt_dir/sources.list.d"
              -o "Dir::State::Lists=$deb_apt_dir/lists"
              -o "Debug::NoLocking=1")

upstream_tarball() {  # $1 = source package, $2 = its version (optional: the newest otherwise)
    local found upstream=${2:-}
    upstream=${upstream#*:}
    upstream=${upstream%-*}  # the tarball is named by the upstream version, without epoch or revision
    local version=${upstream:-*}  # left unquoted below, so that the newest-of-any form globs
    # shellcheck disable=SC2086
    found=$(ls "$deb_src_dir"/"$1"_$version.orig.tar.* 2>/dev/null | head -n 1 || true)
    if [ -z "$found" ]; then
        if [ -z "$deb_updated" ]; then
            apt-get "${deb_apt_opts[@]}" update -qq >&2
            deb_updated=1
        fi
        # A mirror may lack the newest upload's tarball (zlib's security update, here) and still hold an
        # older version's, often the very same upstream tarball: unless asked for one, try each, newest first.
        # Only the upstream tarball is used; a missing Debian diff (seen on the security mirror) is harmless.
        local candidates=${2:-} candidate
        [ -n "$candidates" ] ||
            candidates=$(apt-cache "${deb_apt_opts[@]}" showsrc "$1" | sed -n 's/^Version: //p' | sort -urV)
        for candidate in $candidates; do
            (cd "$deb_src_dir" && apt-get "${deb_apt_opts[@]}" source --download-only "$1=$candidate" >&2) ||
                true
            found=$(ls "$deb_src_dir"/"$1"_*.orig.tar.* 2>/dev/null | head -n 1 || true)
            [ -n "$found" ] && break
        done
    fi
    [ -n "$found" ] || { echo "deb_sources: no upstream sources for $1" >&2; return 1; }
    tarball=$found
}
