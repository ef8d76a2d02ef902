# bash completion for loknummer: its commands, each command's options, files where files go
# (one a line, so that names with blanks stay whole).
_loknummer() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local commands="check evn solve explain find foto merge"
    local command="" word
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        case " $commands " in *" $word "*) command=$word; break ;; esac
    done
    case $command in
    "")
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        ;;
    check)
        if [ "$prev" = -f ] || [ "$prev" = --file ]; then
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        elif [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "-f --file --help" -- "$cur"))
        else
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        fi
        ;;
    evn)
        if [ "$prev" = --type ]; then
            COMPREPLY=($(compgen -W "90 91 92 93 94 95 96 97 98 99" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "--type --help" -- "$cur"))
        fi
        ;;
    find)
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "--csv --help" -- "$cur"))
        else
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        fi
        ;;
    foto)
        if [ "$prev" = -j ] || [ "$prev" = --jobs ]; then
            COMPREPLY=()
        elif [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "--csv --jobs --help" -- "$cur"))
        else
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        fi
        ;;
    merge)
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "--help" -- "$cur"))
        else
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        fi
        ;;
    *)
        COMPREPLY=($(compgen -W "--help" -- "$cur"))
        ;;
    esac
}
complete -o filenames -F _loknummer loknummer
