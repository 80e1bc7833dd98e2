#!/usr/bin/zsh -f
# Types a command line and Tab into an interactive zsh on a pseudo-terminal, with the completion
# functions of COMPLETION_DIR, and prints the matches it offers, one a line.
#
#   zsh_complete.zsh COMPLETION_DIR WORKING_DIR "COMMAND LINE"
zmodload zsh/zpty
local dir=$1 work=$2 cmdline=$3
zpty z zsh -f -i
local line
zpty -w z "PROMPT= RPROMPT=; cd ${(q)work}"
zpty -w z "fpath=(${(q)dir} \$fpath); autoload -Uz compinit; compinit -u -d ${(q)work}/.zcompdump"
zpty -w z "zstyle ':completion:*' list-grouped false; zstyle ':completion:*' insert-tab false"
zpty -w z "zstyle ':completion:*' menu no; zstyle ':completion:*' list-separator ''"
# compadd is wrapped to print every match it adds; the end of the completion prints a marker.
zpty -w z 'compadd () {
    if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then builtin compadd "$@"; return $?; fi
    typeset -a __hits; builtin compadd -A __hits "$@"; local ret=$?
    local m; for m in $__hits; do print -nr -- $'"'"'\nMATCH:'"'"'$m; done
    builtin compadd "$@"; return $ret
}'
zpty -w z 'comppostfuncs=(__done); __done () { print -nr -- $'"'"'\nEND-OF-COMPLETION\n'"'"' }'
zpty -w z 'bindkey "^I" complete-word'
zpty -w z "print READY"
zpty -r z line '*READY*'
zpty -r z line $'*\n' # the rest of that line
zpty -w -n z "$cmdline"$'\t'
local out
zpty -r z out '*END-OF-COMPLETION*' || { print "no completion"; exit 1 }
print -r -- "$out" | tr -d '\r' | sed -n 's/^.*MATCH://p' | sort -u
zpty -d z
