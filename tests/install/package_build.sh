#!/usr/bin/env bash
# cpack -G DEB builds the package; its control fields and contents are what
# Debian expects, with library dependencies computed from the binaries.
source "$(dirname "$0")/common.sh"
need cpack dpkg-deb dpkg-shlibdeps dpkg-parsechangelog

rm -rf "$QUINTREL_PACKAGE_DIR"
mkdir -p "$QUINTREL_PACKAGE_DIR"
if ! log=$(cpack -G DEB --config "$QUINTREL_BUILD_DIR/CPackConfig.cmake" -B "$QUINTREL_PACKAGE_DIR" 2>&1); then
  echo "$log" >&2
  echo "FAIL: cpack -G DEB failed" >&2
  exit 1
fi
deb=$QUINTREL_PACKAGE_DIR/quintrel_${QUINTREL_VERSION}_amd64.deb
[[ -f $deb ]] || { echo "FAIL: no $deb; cpack made: $(ls "$QUINTREL_PACKAGE_DIR")" >&2; exit 1; }

echo "== dpkg-deb --info"
info=$(dpkg-deb --info "$deb")
echo "$info"
field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == quintrel ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$QUINTREL_VERSION" ]] || fail "Version: $(field Version), not $QUINTREL_VERSION"
[[ $(field Architecture) == amd64 ]] || fail "Architecture: $(field Architecture)"
[[ $(field Section) == utils ]] || fail "Section: $(field Section)"
[[ $(field Priority) == optional ]] || fail "Priority: $(field Priority)"
[[ -n $(field Maintainer) ]] || fail "no Maintainer"
description=$(field Description)
[[ $(head -n 1 <<<"$description") == "processor instruction benchmark and identification" ]] ||
  fail "Description synopsis: $(head -n 1 <<<"$description")"
(($(wc -l <<<"$description") > 5)) || fail "no long description"

# The dependencies come from the libraries the binaries load: Qt, libjpeg
# and the C and C++ run-times, with versions.
depends=$(field Depends)
depended=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for library in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 libjpeg62-turbo; do
  grep -qxF -- "$library" <<<"$depended" || fail "Depends lacks $library: $depends"
done
grep -q '(>= ' <<<"$depends" || fail "Depends carries no versions, so it was not computed: $depends"
# The package version is the one the changelog's newest entry names.
changelog_version=$(dpkg-parsechangelog -l "$QUINTREL_SOURCE_DIR/dist/changelog" -S Version)
[[ $changelog_version == "$QUINTREL_VERSION" ]] ||
  fail "dist/changelog's newest entry is $changelog_version, the project is $QUINTREL_VERSION: add an entry"

echo "== dpkg-deb --contents"
contents=$(dpkg-deb --contents "$deb")
echo "$contents"
for file in "${installed_files[@]}"; do
  grep -qE " \\./usr/$file\$" <<<"$contents" || fail "the package lacks /usr/$file"
done
# Everything under /usr, owned by root.
awk '{ print $2, $6 }' <<<"$contents" | while read -r owner path; do
  [[ $owner == root/root ]] || echo "owner $owner: $path"
  [[ $path == ./ || $path == ./usr/* ]] || echo "outside /usr: $path"
done | grep . && fail "files not owned by root or outside /usr"

# The programs in the package are stripped.
extract=$(mktemp -d)
trap 'rm -rf "$extract"' EXIT
dpkg-deb --extract "$deb" "$extract"
for program in quintrel quintrel-cli; do
  file -b "$extract/usr/bin/$program" | grep -q ', stripped' || fail "/usr/bin/$program is not stripped"
done
finish
