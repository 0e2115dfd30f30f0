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
makensis -V2 -DBIN="$stage" -DICON="$stage/$(basename "$icon")" -DVERSION="$version" \
  -DOUT="$out" "$(dirname "$0")/installer.nsi"
