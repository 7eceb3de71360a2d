// The folder that a path handed in from outside stands for: the command line's FOLDER and a
// drop from the file manager.
#pragma once

#include <QString>

// A folder stands for itself and a file for the folder it is in; a name that does not exist is
// taken as a folder. Made absolute against the current folder and cleaned, without a trailing
// "/" (as the browse dialog gives it); empty for an empty path.
QString LocalFolderOf(const QString& path);
