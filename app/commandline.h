// The desktop program's command line: brindle [FOLDER], --help and --version.
#pragma once

#include <QString>

class QCommandLineParser;

// The program's description, the "where are my files" note, the help and version options and
// the optional FOLDER.
void DescribeCommandLine(QCommandLineParser& parser);

// Answers --help and --version and ends the program, before any window system is needed, so they
// work without a display too; returns when neither is asked for. Needs the application's name and
// version set.
void AnswerHelpOrVersion(QCommandLineParser& parser, int& argc, char** argv);

// Once the application has parsed the full command line: the folder to start with (empty when none
// is given), or an error text when there is more than one.
struct TStartFolder {
    QString folder;
    QString error;
};
TStartFolder StartFolderOf(const QCommandLineParser& parser);
