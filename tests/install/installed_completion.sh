#!/usr/bin/env bash
# The bash completion of quintrel-cli offers every option its --help names,
# and file names after --save and --load.
source "$(dirname "$0")/common.sh"

completion=$prefix/share/bash-completion/completions/quintrel-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/recorded.txt" "$work/other.txt"

# Completes the command line given as words, the last one being completed;
# prints the candidates sorted, one a line.
complete_words() {
  (cd "$work" && bash --norc --noprofile -c '
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"; COMP_POINT=${#COMP_LINE}
    _quintrel_cli quintrel-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort' bash "$completion" "$@")
}

offered=$(complete_words quintrel-cli --)
for option in $(help_options "$prefix/bin/quintrel-cli"); do
  grep -qx -- "$option" <<<"$offered" || fail "completion does not offer $option (offers: $offered)"
done
[[ $(complete_words quintrel-cli --be) == --benchmark ]] || fail "--be does not complete to --benchmark"

# A file name: after the option, and after "=" (split into its own word by
# bash, or not).
for case in "--load r:recorded.txt" "--save r:recorded.txt" "--load = r:recorded.txt" "--save = r:recorded.txt" \
  "--load=r:--load=recorded.txt"; do
  words=${case%%:*} expect=${case#*:}
  # shellcheck disable=SC2086
  got=$(complete_words quintrel-cli $words)
  [[ $got == "$expect" ]] || fail "quintrel-cli $words: offered '$got', not $expect"
done
[[ $(complete_words quintrel-cli --load "") == $'other.txt\nrecorded.txt' ]] || fail "--load offers not every file"
finish
