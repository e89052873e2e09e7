# bash completion for the ARMOTHEK commands: armothek, UTILITY and ndxtool.
# Installed under each command's name where bash-completion looks
# (PREFIX/share/bash-completion/completions); it needs nothing of
# bash-completion itself, so it also works when sourced by hand.
#
# The words of each command are in the tables below: a new command or
# option is one entry there.

# UTILITY: its commands, the options every command takes, the options of
# each command, what each option's value is (a word of a list, a folder,
# a catalogue, or a text to type), and what each command's operands are,
# in order (file, backup, drive, picture, an entry's picture, or number: a
# number to type).
_armothek_utility_commands="check rebuild repair backup restore export-csv import-csv valuation-report
  photo-add photo-list photo-remove"
_armothek_utility_options="--data --catalogue"
declare -gA _armothek_utility_command_options=(
  [repair]="--yes"
  [import-csv]="--dry-run --cut-long-texts --skip-unknown-columns --separator --encoding"
  [valuation-report]="--by --serials --paper --no-schedule --no-photos --currency --basis --owner --policy"
)
declare -gA _armothek_utility_values=(
  [--data]=folder
  [--catalogue]=catalogue
  [--by]="classification type manufacturer"
  [--paper]="a4 letter"
  [--currency]=text
  [--basis]=text
  [--owner]=text
  [--policy]=text
  [--separator]="comma semicolon tab"
  [--encoding]="cp1252 latin1 cp437"
)
declare -gA _armothek_utility_operands=(
  [backup]=drive
  [restore]=backup
  [export-csv]=file
  [import-csv]=file
  [valuation-report]=file
  [photo-add]="number picture"
  [photo-list]=number
  [photo-remove]="number photo"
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

# COMPREPLY from the JPEG and PNG files and the folders that begin with $1.
_armothek_pictures() {
  local f
  compopt -o filenames 2>/dev/null
  COMPREPLY=()
  while IFS= read -r f; do
    if [ -d "$f" ] || [[ ${f,,} =~ \.(jpg|jpeg|png)$ ]]; then COMPREPLY+=("$f"); fi
  done < <(compgen -f -- "$1")
}

# The pictures of entry $2 in the picture folders of the current folder
# (GUNS.PIC/12.JPG, GUNS.PIC/12-2.png ...), by their names in the folder.
_armothek_photos() {
  local f names=()
  [[ $2 =~ ^[0-9]+$ ]] || return
  for f in *.[pP][iI][cC]/"$2".* *.[pP][iI][cC]/"$2"-*; do
    [ -f "$f" ] && names+=("${f##*/}")
  done
  _armothek_words "$1" "${names[*]}"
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
    text) return ;;
    *) _armothek_words "$cur" "$value"; return ;;
  esac
  # The command typed so far, and its operands.
  local i word command="" operands=()
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [ -n "${_armothek_utility_values[$word]:-}" ]; then
      ((i++))
    elif [[ $word != -* ]]; then
      if [ -z "$command" ]; then command=$word; else operands+=("$word"); fi
    fi
  done
  local kinds=()
  [ -n "$command" ] && read -ra kinds <<<"${_armothek_utility_operands[$command]:-}"
  if [ -z "$command" ] && [ "$COMP_CWORD" -eq 1 ] && [[ $cur == -* ]]; then
    _armothek_words "$cur" "--help --version $_armothek_utility_options"
  elif [[ $cur == -* ]]; then
    _armothek_words "$cur" "$_armothek_utility_options ${_armothek_utility_command_options[$command]:-}"
  elif [ -z "$command" ]; then
    _armothek_words "$cur" "$_armothek_utility_commands"
  else
    case ${kinds[${#operands[@]}]:-} in
      file) _armothek_files "$cur" ;;
      picture) _armothek_pictures "$cur" ;;
      photo) _armothek_photos "$cur" "${operands[0]}" ;;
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
