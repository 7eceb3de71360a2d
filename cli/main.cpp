// brindle-cli: site maps from the command line, over the same engine as the desktop program.
#include <CLI/CLI.hpp>

int main(int argc, char** argv)
{
    CLI::App app{"Brindle: site maps from a local copy of a web site", "brindle-cli"};
    app.require_subcommand(0, 1);
    CLI11_PARSE(app, argc, argv);
    if (app.get_subcommands().empty()) {
        std::cout << app.help();
    }
    return 0;
}
