/*
 * Turns a path into a clean absolute folder, checking the disk for a file.
 */
#include "app/localfolder.h"

#include <QDir>
#include <QFileInfo>

QString LocalFolderOf(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    return QDir::cleanPath(info.isFile() ? info.absolutePath() : info.absoluteFilePath());
}
