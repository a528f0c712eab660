#!/usr/bin/env bash
# Both manual pages render without a warning, name the version, and describe
# every option the program's --help names.
source "$(dirname "$0")/common.sh"
need groff man

for program in quintrel quintrel-cli; do
  page=$prefix/share/man/man1/$program.1.gz
  if ! warnings=$(zcat "$page" | groff -ww -z -man -Tutf8 2>&1) || [[ -n $warnings ]]; then
    fail "$program.1 under groff -ww: $warnings"
  fi
  if ! text=$(MANWIDTH=80 MAN_KEEP_FORMATTING= man -l "$page" 2>"$root/man-errors") || [[ -s $root/man-errors ]]; then
    fail "man -l $program.1: $(cat "$root/man-errors")"
    continue
  fi
  grep -q "Quintrel $QUINTREL_VERSION" <<<"$text" || fail "$program.1 does not name version $QUINTREL_VERSION"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES "SEE ALSO"; do
    grep -q "^$section\$" <<<"$text" || fail "$program.1 has no section $section"
  done
  options=$(help_options "$prefix/bin/$program")
  [[ -n $options ]] || fail "$program --help names no options"
  for option in $options; do
    grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" <<<"$text" || fail "$program.1 does not describe $option"
  done
done
finish
