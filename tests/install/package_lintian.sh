#!/usr/bin/env bash
# lintian finds no error and no warning in the package, apart from the
# warnings kept in lintian-kept.txt, each with its reason there.
source "$(dirname "$0")/common.sh"
need lintian

deb=$QUINTREL_PACKAGE_DIR/quintrel_${QUINTREL_VERSION}_amd64.deb
[[ -f $deb ]] || { echo "FAIL: no $deb (package.build makes it)" >&2; exit 1; }

kept=$(mktemp)
trap 'rm -f "$kept"' EXIT
grep -v '^#' "$(dirname "$0")/lintian-kept.txt" | sed 's/[[:space:]]*#.*//' | grep . >"$kept" || true
# lintian refuses to run as root unless told that is intended.
if output=$(lintian --allow-root --fail-on error,warning --suppress-tags-from-file "$kept" --display-info "$deb" 2>&1); then
  echo "$output"
else
  echo "$output" >&2
  fail "lintian found errors or warnings"
fi
finish
