# bash completion for tarvex-cli: its commands, their options, and replay (.vcr) and hotlap
# (.lap) files in any letter case. Keep in step with "tarvex-cli --help".

_tarvex_cli_files() {
    # $1: a glob pattern of the file names to offer (folders are always offered).
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    local restore
    restore=$(shopt -p nocaseglob extglob)
    shopt -s nocaseglob extglob
    COMPREPLY=($(compgen -d -- "$cur") $(compgen -G "${cur}$1"))
    eval "$restore"
    # compgen -G gives folders that match the pattern too; keep each name once.
    COMPREPLY=($(printf '%s\n' "${COMPREPLY[@]}" | sort -u))
}

_tarvex_cli() {
    local cur prev words cword
    if declare -F _init_completion >/dev/null; then
        _init_completion || return
    else
        cur=${COMP_WORDS[COMP_CWORD]}
        prev=${COMP_WORDS[COMP_CWORD - 1]}
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
    fi

    if ((cword == 1)); then
        COMPREPLY=($(compgen -W 'laps export-lap telemetry validate order help --help' -- "$cur"))
        return
    fi

    local command=${words[1]}
    case $command in
    laps)
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W '--json --csv --help' -- "$cur"))
        else
            _tarvex_cli_files '*.@(vcr|lap)'
        fi
        ;;
    export-lap)
        case $prev in
        --car | --lap)
            return # a number
            ;;
        -o)
            _tarvex_cli_files '*.lap'
            return
            ;;
        esac
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W '--car --lap -o --help' -- "$cur"))
        else
            _tarvex_cli_files '*.@(vcr|lap)'
        fi
        ;;
    telemetry)
        case $prev in
        --car | --lap | --ref)
            return # a number, or CAR:LAP
            ;;
        esac
        # ":" breaks words, so "--ref 1:2" reaches here as "--ref" "1" ":" "2".
        [[ $prev == : && ${words[cword - 3]} == --ref ]] && return
        [[ $cur == : && ${words[cword - 2]} == --ref ]] && return
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W '--car --lap --ref --mph --help' -- "$cur"))
        else
            _tarvex_cli_files '*.@(vcr|lap)'
        fi
        ;;
    validate)
        case $prev in
        --game | --templates)
            local IFS=$'\n'
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -d -- "$cur"))
            return
            ;;
        esac
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W '--game --templates --help' -- "$cur"))
        else
            _tarvex_cli_files '*.vcr'
        fi
        ;;
    order)
        case $prev in
        --at)
            return # a race time in seconds
            ;;
        esac
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W '--at --json --help' -- "$cur"))
        else
            _tarvex_cli_files '*.@(vcr|lap)'
        fi
        ;;
    esac
}

complete -F _tarvex_cli tarvex-cli
