# bash completion for brindle-cli: subcommands, options, their fixed values, and folders or
# files where an option or the command wants one.
_brindle_cli_files()
{
    # Folders, and the files that match one of the globs given, e.g. '*.txt'.
    local IFS=$'\n' glob
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -d -- "$cur"))
    for glob in "$@"; do
        COMPREPLY+=($(compgen -f -X "!$glob" -- "$cur"))
    done
}

_brindle_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=""
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}

    local search_options="--masks --no-subfolders --min-level --max-level --skip-folder --include
        --exclude --attributes --exact-attributes --min-size --max-size --created-after
        --created-before --modified-after --modified-before --accessed-after --accessed-before
        --phrase --case-sensitive --whole-word --threaded --help"

    local command="" i
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            find | map)
                command=${COMP_WORDS[i]}
                break
                ;;
        esac
    done

    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "find map --help --version" -- "$cur"))
        return
    fi

    case $prev in
        --skip-folder)
            _brindle_cli_files
            return
            ;;
        --xml)
            _brindle_cli_files '*.xml' '*.xml.gz'
            return
            ;;
        --html)
            _brindle_cli_files '*.html' '*.htm'
            return
            ;;
        --txt)
            _brindle_cli_files '*.txt'
            return
            ;;
        --type)
            COMPREPLY=($(compgen -W "google common both" -- "$cur"))
            return
            ;;
        --protocol)
            COMPREPLY=($(compgen -W "0.84 0.9" -- "$cur"))
            return
            ;;
        --html-layout)
            COMPREPLY=($(compgen -W "flat tree" -- "$cur"))
            return
            ;;
        --lastmod-from)
            COMPREPLY=($(compgen -W "mtime git content" -- "$cur"))
            return
            ;;
        --changes)
            _brindle_cli_files '*.txt' '*.tsv'
            return
            ;;
        --attributes)
            local prefix=""
            [[ $cur == *,* ]] && prefix=${cur%,*},
            COMPREPLY=($(compgen -P "$prefix" -W "archive readonly hidden system directory" -- "${cur##*,}"))
            compopt -o nospace 2>/dev/null
            return
            ;;
        --masks | --min-level | --max-level | --include | --exclude | --min-size | --max-size | \
            --created-* | --modified-* | --accessed-* | --phrase | --url | --zone | --exclude-url)
            # A value of the user's own: nothing to offer.
            return
            ;;
    esac

    if [[ $cur == -* ]]; then
        local options=$search_options
        if [[ $command == find ]]; then
            options+=" -0 --quiet"
        else
            # The modern map is the default; --classic and the --no- forms turn its choices off.
            options+=" --url --classic --type --lastmod --no-lastmod --zone --xml --html --protocol --gzip
                --clean-urls --no-clean-urls --respect-noindex --txt --quiet --indexable-only
                --no-indexable-only --explain --exclude-url --drop-extension --robots-txt-sitemap
                --hreflang --html-layout --lastmod-from --check --changes --no-wait"
        fi
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    # The folders to search (find) or the site's folder (map).
    _brindle_cli_files
}
complete -F _brindle_cli brindle-cli
