# bash completion for the ARMOTHEK commands: armothek, UTILITY and ndxtool.
# Installed under each command's name where bash-completion looks
# (PREFIX/share/bash-completion/completions); it needs nothing of
# bash-completion itself, so it also works when sourced by hand.
#
# The words of each command are in the tables below: a new command or
# option is one entry there.

# UTILITY: its commands, the options every command takes, the options of
# each command, what each option's value is, and what each command's
# operand is (file, backup, drive, or nothing).
_armothek_utility_commands="check rebuild repair backup restore export-csv import-csv valuation-report"
_armothek_utility_options="--data --catalogue"
declare -gA _armothek_utility_command_options=(
  [repair]="--yes"
  [import-csv]="--dry-run --cut-long-texts"
  [valuation-report]="--by --serials --paper"
)
declare -gA _armothek_utility_values=(
  [--data]=folder
  [--catalogue]=catalogue
  [--by]="classification type manufacturer"
  [--paper]="a4 letter"
)
declare -gA _armothek_utility_operands=(
  [backup]=drive
  [restore]=backup
  [export-csv]=file
  [import-csv]=file
  [valuation-report]=file
)

# ndxtool: its commands, the options of create and their values, the
# modes of find.
_armothek_ndxtool_commands="create insert delete find dump check"
_armothek_ndxtool_create_options="--layout --key-length --unique --numeric --expression"
declare -gA _armothek_ndxtool_values=(
  [--layout]="2 3"
  [--key-length]=number
  [--expression]=text
)
_armothek_ndxtool_find_modes="first last exact after"

# COMPREPLY from a list of words that begin with $1.
_armothek_words() {
  local cur=$1
  shift
  mapfile -t COMPREPLY < <(compgen -W "$*" -- "$cur")
}

# COMPREPLY from the files and folders that begin with $1 (those whose
# name matches the pattern $2 and the folders, when it is given).
_armothek_files() {
  compopt -o filenames 2>/dev/null
  if [ -n "${2:-}" ]; then
    mapfile -t COMPREPLY < <(compgen -f -X "!$2" -- "$1"; compgen -d -- "$1")
  else
    mapfile -t COMPREPLY < <(compgen -f -- "$1")
  fi
}

# The catalogues of the current folder: the names of its .DAT files.
_armothek_catalogues() {
  local f names=()
  for f in *.[dD][aA][tT]; do
    [ -f "$f" ] && names+=("${f%.*}")
  done
  _armothek_words "$1" "${names[*]^^}"
}

_armothek_armothek() {
  _armothek_words "${COMP_WORDS[COMP_CWORD]}" "--help --version"
}

_armothek_UTILITY() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  COMPREPLY=()
  local value=${_armothek_utility_values[$prev]:-}
  case $value in
    "") ;;
    catalogue) _armothek_catalogues "$cur"; return ;;
    folder) compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -d -- "$cur"); return ;;
    *) _armothek_words "$cur" "$value"; return ;;
  esac
  # The command typed so far, and its operand.
  local i word command="" operand=0
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [ -n "${_armothek_utility_values[$word]:-}" ]; then
      ((i++))
    elif [[ $word != -* ]]; then
      if [ -z "$command" ]; then command=$word; else operand=1; fi
    fi
  done
  if [ -z "$command" ] && [ "$COMP_CWORD" -eq 1 ] && [[ $cur == -* ]]; then
    _armothek_words "$cur" "--help --version $_armothek_utility_options"
  elif [[ $cur == -* ]]; then
    _armothek_words "$cur" "$_armothek_utility_options ${_armothek_utility_command_options[$command]:-}"
  elif [ -z "$command" ]; then
    _armothek_words "$cur" "$_armothek_utility_commands"
  elif [ "$operand" -eq 0 ]; then
    case ${_armothek_utility_operands[$command]:-} in
      file) _armothek_files "$cur" ;;
      backup) compopt -o filenames 2>/dev/null
              mapfile -t COMPREPLY < <(compgen -d -X '![0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9].[0-9][0-9][0-9]' -- "$cur") ;;
      drive) local v drives=()
             for v in $(compgen -v ARMOTHEK_DRIVE_); do drives+=("${v#ARMOTHEK_DRIVE_}:"); done
             _armothek_words "$cur" "${drives[*]}" ;;
    esac
  fi
}

_armothek_ndxtool() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  COMPREPLY=()
  if [ "$COMP_CWORD" -eq 1 ]; then
    if [[ $cur == -* ]]; then
      _armothek_words "$cur" "--help --version"
    else
      _armothek_words "$cur" "$_armothek_ndxtool_commands"
    fi
    return
  fi
  local command=${COMP_WORDS[1]}
  if [ "$COMP_CWORD" -eq 2 ]; then
    _armothek_files "$cur" '*.[nN][dD][xX]'
    return
  fi
  case $command in
    create)
      local value=${_armothek_ndxtool_values[$prev]:-}
      case $value in
        "") _armothek_words "$cur" "$_armothek_ndxtool_create_options" ;;
        number | text) ;;
        *) _armothek_words "$cur" "$value" ;;
      esac ;;
    find) [ "$COMP_CWORD" -eq 3 ] && _armothek_words "$cur" "$_armothek_ndxtool_find_modes" ;;
  esac
}

complete -F _armothek_armothek armothek
complete -F _armothek_UTILITY UTILITY
complete -F _armothek_ndxtool ndxtool
