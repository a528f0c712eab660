#!/usr/bin/env bash
# The menu entry, the icon and the metainfo: valid, and pointing at each
# other and at the installed program.
source "$(dirname "$0")/common.sh"
need desktop-file-validate appstreamcli file

desktop=$prefix/share/applications/$QUINTREL_APP_ID.desktop
metainfo=$prefix/share/metainfo/$QUINTREL_APP_ID.metainfo.xml

if ! output=$(desktop-file-validate "$desktop" 2>&1) || [[ -n $output ]]; then
  fail "desktop-file-validate: $output"
fi
entry() { sed -n "s/^$1=//p" "$desktop"; }
[[ $(entry Exec) == quintrel && -x $prefix/bin/quintrel ]] || fail "Exec=$(entry Exec) is not the installed quintrel"
[[ $(entry Categories) == *System\;* && $(entry Categories) == *Monitor\;* ]] ||
  fail "Categories=$(entry Categories) lacks System and Monitor"
icon=$(entry Icon)
[[ -f $prefix/share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "Icon=$icon has no scalable icon"

# Each PNG is the size its folder says, with an alpha channel around the
# monitor.
for dir in "$prefix"/share/icons/hicolor/*x*/apps; do
  size=$(basename "$(dirname "$dir")")
  description=$(file -b "$dir/$icon.png")
  [[ $description == "PNG image data, ${size/x/ x }, 8-bit/color RGBA"* ]] ||
    fail "$size/apps/$icon.png: $description"
done

if ! output=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1); then
  fail "appstreamcli validate: $output"
fi
grep -q "<id>$QUINTREL_APP_ID</id>" "$metainfo" || fail "the metainfo's id is not $QUINTREL_APP_ID"
grep -q "<launchable type=\"desktop-id\">$QUINTREL_APP_ID.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $QUINTREL_APP_ID.desktop"
grep -q "<release version=\"$QUINTREL_VERSION\"" "$metainfo" || fail "the metainfo has no release $QUINTREL_VERSION"
grep -q "<icon type=\"stock\">$icon</icon>" "$metainfo" || fail "the metainfo names another icon than $icon"
finish
