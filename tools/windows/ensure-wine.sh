#!/usr/bin/env bash
# Installs what runs the Windows build's programs on this machine: Debian's wine with its 32-bit
# half (the program and the module are 32-bit), which needs the i386 architecture added to dpkg,
# and a virtual display for the programs that open a window. As root only: it changes dpkg's
# architectures, so it runs in CI and by hand, never from a build.
set -euo pipefail
packages=(wine wine32 xvfb xauth "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run as root: dpkg --add-architecture i386 && apt-get update &&" \
    "apt-get install -y ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
