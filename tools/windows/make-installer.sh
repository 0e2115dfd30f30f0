#!/usr/bin/env bash
# Makes analogie-setup.exe: the programs and their files copied from the build's bin folder to a
# folder of their own, their debugging information stripped (a user's machine does not debug
# them, and it is most of their size), and the installer made of that folder by makensis.
#
#   make-installer.sh BIN PACKER ICON VERSION OUT
set -euo pipefail
bin=$1 packer=$2 icon=$3 version=$4 out=$5
stage="$(dirname "$out")/installer-files"
rm -rf "$stage"
mkdir -p "$stage/materials" "$stage/fonts"
cp "$bin"/*.dll "$bin"/analogie.exe "$bin"/yvk_Quendilorovex.dat "$icon" "$stage/"
cp "$packer" "$stage/analogie-pack.exe"
cp "$bin"/materials/yvk_Quendilorovex.dat "$stage/materials/"
cp "$bin"/fonts/*.ttf "$stage/fonts/"
i686-w64-mingw32-strip --strip-debug "$stage"/*.dll "$stage"/*.exe
# Every DLL a program or library imports is Windows' own or one of those installed beside it:
# one found only on this machine (Wine finds some of its own) would be missing on a user's.
system="kernel32 msvcrt user32 gdi32 shell32 ole32 oleaut32 advapi32 ws2_32 imm32 setupapi \
version winmm secur32 msimg32 dinput8 comdlg32 winspool.drv uuid"
missing=0
for binary in "$stage"/*.dll "$stage"/*.exe; do
  for dll in $(i686-w64-mingw32-objdump -p "$binary" | sed -n 's/^\tDLL Name: //p'); do
    lower="$(echo "$dll" | tr '[:upper:]' '[:lower:]')"
    case " $system " in *" ${lower%.dll} "* | *" $lower "*) continue ;; esac
    ls "$stage" | tr '[:upper:]' '[:lower:]' | grep -qx "$lower" && continue
    echo "$(basename "$binary") needs $dll, which is not installed beside it" >&2
    missing=1
  done
done
[ $missing -eq 0 ] || exit 1
makensis -V2 -DBIN="$stage" -DICON="$stage/$(basename "$icon")" -DVERSION="$version" \
  -DOUT="$out" "$(dirname "$0")/installer.nsi"
