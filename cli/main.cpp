// brindle-cli: site maps from the command line, over the same engine as the desktop program.
// Each command lives in its own file; this one only parses and dispatches.
#include "cli/exit_codes.h"
#include "cli/find_command.h"
#include "cli/find_options.h"
#include "cli/map_command.h"

#include "generated/brindleversion.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

int main(int argc, char** argv)
{
    CLI::App app{"Brindle: site maps from a local copy of a web site", "brindle-cli"};
    app.require_subcommand(0, 1);
    app.set_version_flag("--version", std::string("brindle-cli ") + BrindleVersion);
    FindOptions findOptions;
    CLI::App* find = AddFindCommand(app, findOptions);
    MapCommandOptions mapOptions;
    CLI::App* map = AddMapCommand(app, mapOptions);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0)  // --help and the like
            return app.exit(e);
        const char* command = find->parsed() ? "brindle-cli find" : map->parsed() ? "brindle-cli map" : "brindle-cli";
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", command, e.what(), command);
        return ToInt(ExitCode::Usage);
    }

    if (find->parsed())
        return RunFind(findOptions);
    if (map->parsed())
        return RunMap(mapOptions);
    std::cout << app.help();
    return ToInt(ExitCode::Success);
}
