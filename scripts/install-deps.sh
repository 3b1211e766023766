#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Packages already present are skipped; nothing is installed when all are.
set -euo pipefail

packages=(
    qtbase5-dev libqt5serialport5-dev libqt5charts5-dev qtkeychain-qt5-dev
    libmosquitto-dev mosquitto socat dbus dbus-x11 gnome-keyring libsecret-tools libglib2.0-bin
    libssl-dev openssl ca-certificates fonts-wqy-microhei iputils-ping
    cmake g++ pkg-config clang libclang-rt-14-dev python3 xauth
    xvfb xdotool x11-utils
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
