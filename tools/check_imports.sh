#!/usr/bin/env bash
# Fails when a Windows program imports a DLL that a bare Windows 7 does not have. Wine brings many DLLs
# of its own (zlib1.dll among them), so a program that runs under Wine can still fail to start on Windows:
# this reads the import table instead of running the program.
set -euo pipefail
exe=$1
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
# The system DLLs the program may import: KnownDLLs of every Windows 7, which are never searched for beside
# the program. Any other system DLL (comdlg32, shell32, oleaut32) is loaded by full path when needed.
allowed="advapi32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll user32.dll"
imports=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
[ -n "$imports" ] || { echo "check_imports: no import table read from $exe" >&2; exit 1; }
bad=0
for dll in $imports; do
    case " $allowed " in
        *" $dll "*) ;;
        *) echo "check_imports: $exe imports $dll, not one of the KnownDLLs allowed" >&2; bad=1 ;;
    esac
done
[ "$bad" = 0 ] && echo "check_imports: $(echo $imports | wc -w) DLLs, all KnownDLLs of Windows 7"
exit "$bad"
