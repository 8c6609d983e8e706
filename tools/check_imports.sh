#!/usr/bin/env bash
# Fails when a Windows program imports a DLL that a bare Windows 7 does not have. Wine brings many DLLs
# of its own (zlib1.dll among them), so a program that runs under Wine can still fail to start on Windows:
# this reads the import table instead of running the program.
set -euo pipefail
exe=$1
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
# The system DLLs the program may rely on, all present on every Windows 7.
allowed="advapi32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll shell32.dll user32.dll"
imports=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
[ -n "$imports" ] || { echo "check_imports: no import table read from $exe" >&2; exit 1; }
bad=0
for dll in $imports; do
    case " $allowed " in
        *" $dll "*) ;;
        *) echo "check_imports: $exe imports $dll, which Windows 7 does not ship" >&2; bad=1 ;;
    esac
done
[ "$bad" = 0 ] && echo "check_imports: $(echo $imports | wc -w) DLLs, all part of Windows 7"
exit "$bad"
