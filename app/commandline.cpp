#include "app/commandline.h"

#include "app/localfolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

void DescribeCommandLine(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Brindle builds XML and HTML site maps from a local copy of a web site.\n"
        "Give FOLDER to start with it as the site's local folder.\n"
        "\n"
        "Your files (settings, templates, temporary maps) live in $BRINDLE_HOME when it is set,\n"
        "else in the program's own folder when it may write there and is not installed there,\n"
        "else in $XDG_CONFIG_HOME/brindle (by default ~/.config/brindle)."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FOLDER"),
                                 QStringLiteral("The site's local folder; a file stands for its folder."),
                                 QStringLiteral("[FOLDER]"));
}

void AnswerHelpOrVersion(QCommandLineParser& parser, int& argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Qt's own options (-platform, -style...) are still in this list; the full parse after the
    // application has taken them reports what is really wrong.
    parser.parse(arguments);
    if (!parser.isSet(QStringLiteral("help")) && !parser.isSet(QStringLiteral("version")))
        return;
    // A console application suffices to print; showVersion and showHelp end the program.
    QCoreApplication console(argc, argv);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    parser.showHelp();
}

TStartFolder StartFolderOf(const QCommandLineParser& parser)
{
    const QStringList given = parser.positionalArguments();
    if (given.size() > 1)
        return {{}, QStringLiteral("Give one folder at most.")};
    return {given.isEmpty() ? QString() : LocalFolderOf(given.first()), {}};
}
