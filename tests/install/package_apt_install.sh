#!/usr/bin/env bash
# The package installs with apt, its program runs, and removing it leaves
# nothing of it behind. This changes the machine, so it runs only as root
# (CI runs as root on a machine that is thrown away afterwards).
source "$(dirname "$0")/common.sh"
need apt-get dpkg dpkg-deb

[[ $(id -u) -eq 0 ]] || skip "installing the package needs root: run as root (as CI does) to check apt install and remove"
if dpkg-query -W -f='${Status}' quintrel 2>/dev/null | grep -q "installed"; then
  skip "a quintrel package is already installed on this machine; this test does not replace it"
fi
deb=$QUINTREL_PACKAGE_DIR/quintrel_${QUINTREL_VERSION}_amd64.deb
[[ -f $deb ]] || { echo "FAIL: no $deb (package.build makes it)" >&2; exit 1; }

export DEBIAN_FRONTEND=noninteractive
apt=(apt-get -o DPkg::Lock::Timeout=300 -y -q)
# Whatever happens below, the package does not stay installed.
trap '"${apt[@]}" purge quintrel >/dev/null 2>&1 || true' EXIT

if ! "${apt[@]}" --no-install-recommends install "$deb"; then
  echo "FAIL: apt-get install $deb failed" >&2
  exit 1
fi
[[ $(/usr/bin/quintrel-cli --version) == "quintrel-cli $QUINTREL_VERSION" ]] ||
  fail "installed quintrel-cli --version: $(/usr/bin/quintrel-cli --version)"
[[ $(command -v quintrel) == /usr/bin/quintrel ]] || fail "quintrel is not on the PATH as /usr/bin/quintrel"
files=$(dpkg -L quintrel)
# A machine set to leave out manual pages (dpkg path-exclude, as slim
# container images are) has none to find.
if grep -qx /usr/share/man/man1/quintrel-cli.1.gz <<<"$files"; then
  [[ $(man -w quintrel-cli 2>/dev/null) == /usr/share/man/man1/quintrel-cli.1.gz ]] || fail "man does not find quintrel-cli"
fi
"${apt[@]}" purge quintrel
if dpkg-query -W -f='${Status}' quintrel 2>/dev/null | grep -qv "not-installed"; then
  fail "dpkg still knows quintrel: $(dpkg-query -W -f='${Status}' quintrel)"
fi
# Every file and link of the package is gone; of its folders only those that
# other packages share remain.
while read -r path; do
  [[ -z $path ]] && continue
  if [[ -L $path || -f $path ]]; then
    fail "left behind: $path"
  elif [[ -d $path && ( $path == */quintrel || $path == */quintrel/* ) ]]; then
    fail "folder left behind: $path"
  fi
done <<<"$files"
finish
