#!/bin/bash
# The bash completion of quillora-cli as bash-completion runs it: commands,
# a command's options from its help, and files by their extensions.
# Usage: check_bash_completion.sh COMPLETION_SCRIPT PROGRAM_DIR WORK_DIR
set -eu
script=$1
export PATH="$2:$PATH"
work=$3
rm -rf "$work"
mkdir -p "$work"
cd "$work"
touch tune.qlr notes.txt song.mid picture.png ring.rtttl
# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1090
source "$script"

fail() {
  echo "$*" >&2
  exit 1
}
# Completes the words given; the last one is the word being completed.
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _quillora_cli quillora-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}

got=$(complete_words quillora-cli im)
[[ $got == *"import-rtttl "* ]] || fail "commands for 'im': $got"
got=$(complete_words quillora-cli "")
for command in keys check play render save import-rtttl export-rtttl tone; do
  [[ " $got" == *" $command "* ]] || fail "no $command among: $got"
done
got=$(complete_words quillora-cli play --)
[[ $got == *"--dry-run "* && $got == *"--tempo "* && $got == *"--help "* ]] ||
  fail "play options: $got"
got=$(complete_words quillora-cli keys "")
[[ $got == *"tune.qlr "* && $got == *"song.mid "* && $got == *"notes.txt "* ]] ||
  fail "keys files: $got"
[[ $got != *picture.png* ]] || fail "keys offers a picture: $got"
got=$(complete_words quillora-cli import-rtttl "")
[[ $got == "ring.rtttl notes.txt " ]] || [[ $got == "notes.txt ring.rtttl " ]] ||
  fail "import-rtttl files: $got"
got=$(complete_words quillora-cli tone --waveform s)
[[ $got == "sawtooth sine square " ]] || fail "waveforms: $got"
echo "completion: all shown"
