#!/usr/bin/env bash
# cmake --install of the build folder into a DESTDIR under /usr: every file
# lands where a Linux desktop looks for it.
source "$(dirname "$0")/common.sh"

rm -rf "$root"
DESTDIR=$root cmake --install "$QUINTREL_BUILD_DIR" --prefix /usr >/dev/null

for file in "${installed_files[@]}"; do
  [[ -f $prefix/$file ]] || fail "not installed: /usr/$file"
done
for program in quintrel quintrel-cli; do
  [[ -x $prefix/bin/$program ]] || fail "/usr/bin/$program is not executable"
done
# Nothing lands outside the prefix.
outside=$(find "$root" -mindepth 1 -maxdepth 1 ! -name usr)
[[ -z $outside ]] || fail "installed outside /usr: $outside"
finish
