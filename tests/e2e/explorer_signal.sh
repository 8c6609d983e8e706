#!/bin/sh
# Sends SIGSTOP or SIGCONT ($1) to the explorer.exe of this Wine prefix ($WINEPREFIX, inherited from the
# Wine process that runs this): the desktop's shell, hung or going again. Other prefixes' are left alone.
# Exits 0 when it signalled one.
signal=$1
found=1
for dir in /proc/[0-9]*; do
    # A process may end between the listing and the reading.
    first=$({ tr '\0' '\n' <"$dir/cmdline"; } 2>/dev/null | head -n 1)
    case "$first" in
    *[Ee]xplorer.exe*) ;;
    *) continue ;;
    esac
    { tr '\0' '\n' <"$dir/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
    kill -s "$signal" "${dir#/proc/}" && found=0
done
exit "$found"
