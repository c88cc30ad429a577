#!/usr/bin/env bash
# Prints a program's --help as help2man is to read it, so that the manual
# page is made from the program's own help and cannot drift from it:
# - the usage lines of every subcommand join the synopsis;
# - the "Exit status:" paragraph becomes an EXIT STATUS section;
# - a COMMANDS section holds each subcommand's own --help. Subcommands are
#   taken from the "Subcommands:" list of --help, so a new one appears in
#   the manual with no change here;
# - a CONFIGURATION FILE LINES section holds what "fields" prints, for a
#   program that has that command.
# Any other option (--version) goes to the program unchanged.
#   help-for-man.sh PROGRAM --help|--version
set -euo pipefail
program="$1"
shift
if [ "$*" != "--help" ]; then
  exec "$program" "$@"
fi
name="$(basename "$program")"

# "-h,--help" (CLI11) is written "-h, --help" so that help2man sets both in bold.
tidy() { sed -E 's/^(  +-[[:alnum:]]),--/\1, --/'; }

help="$("$program" --help | tidy)"
commands=()
while read -r command; do
  commands+=("$command")
done < <(awk '/^Subcommands:/ { inside = 1; next } inside && !/^  [^ ]/ { inside = 0 } inside { print $1 }' <<<"$help")

# The program's help, its usage line followed by those of the subcommands,
# and without the exit status, which goes last.
usages=""
for command in "${commands[@]}"; do
  usages+="   or: $("$program" "$command" --help | sed -n 's/^Usage: //p')"$'\n'
done
awk -v usages="$usages" '
  /^Exit status:/ { next }
  { print }
  /^Usage: / { printf "%s", usages }
' <<<"$help"

if [ ${#commands[@]} -gt 0 ]; then
  printf '\n*Commands*\n'
  for command in "${commands[@]}"; do
    printf '\n%s %s:\n' "$name" "$command"
    # Indented so that help2man keeps each command's text under its heading;
    # the headings of CLI11's lists and the --help line of each command go.
    "$program" "$command" --help | tidy \
      | grep -v -E '^(Positionals|Options):$|^Usage: |^  -h, --help ' | sed -E 's/^(.)/  \1/'
  done
fi

# The lines of the configuration file, from the table the program reads and
# writes them by, for a program that lists them.
if printf '%s\n' "${commands[@]}" | grep -qx fields; then
  printf '\n*Configuration file lines*\n'
  # One paragraph a line of the file: its label, then what it holds.
  "$program" fields | awk '
    /^[^ ]/ { if (text != "") print text "\n"; text = "  " $0; n = 0; next }
    /^      / { sub(/^ +/, ""); text = text " " $0; next }
    { sub(/^ +/, ""); text = text (n++ ? "; " : " ") $0 }
    END { if (text != "") print text }'
fi

status="$(sed -n 's/^Exit status: *//p' <<<"$help")"
if [ -n "$status" ]; then
  printf '\n*Exit status*\n%s\n' "$status"
fi
