#include "app/writtenmaps.h"

#include "sitemap/dateledger.h"
#include "sitemap/textutil.h"

#include <QFile>
#include <QStringList>

#include <algorithm>

namespace {

// Past this many parts a list names the first ones and the last.
constexpr int kPartsNamedInFull = 5;

QString Path(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QString NameOf(const std::string& path)
{
    // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole text is the name.
    return Path(path.substr(path.rfind('/') + 1));
}

// The parts' names: all of them, or the first two and the last.
QString PartNames(const std::vector<std::string>& written)
{
    QStringList names;
    // Stops before the last entry, which is the index; writing the test as i + 1 also keeps an
    // empty list from wrapping below zero.
    for (std::size_t i = 0; i + 1 < written.size(); ++i)
        names << NameOf(written[i]);
    // Five parts are all named; with six, the list becomes the first, the second, an ellipsis and
    // the sixth.
    if (names.size() > kPartsNamedInFull)
        names = QStringList{names[0], names[1], QStringLiteral("\u2026"), names.last()};
    return names.join(QStringLiteral(", "));
}

}  // namespace

QString WrittenMapsText(const TWrittenMaps& written)
{
    std::vector<std::string> saved;
    // Only the index stands for a split map here, so the parts play no role in the folder
    // comparison.
    if (!written.xml.empty())
        saved.push_back(written.xml.back());
    for (const std::string* file : {&written.html, &written.urlList})
        if (!file->empty())
            saved.push_back(*file);
    // The names come first, so that a narrow window still shows them; a folder shared by all
    // is said once, at the end.
    const std::string folder = saved.empty() ? std::string() : FolderOfFile(saved.front());
    // "/a/x.xml" with "/a/y.html" share "/a/"; with "/b/y.html" they do not, and both are then
    // shown as whole paths.
    const bool oneFolder = std::all_of(saved.begin(), saved.end(),
                                       [&](const std::string& file) { return FolderOfFile(file) == folder; });
    const auto shown = [&](const std::string& file) { return oneFolder ? NameOf(file) : Path(file); };
    QStringList files;
    if (!written.xml.empty()) {
        QString xml = shown(written.xml.back());
        if (written.xml.size() > 1)
            xml += QStringLiteral(" (index of %1 parts: %2)").arg(written.xml.size() - 1).arg(PartNames(written.xml));
        files << xml;
    }
    for (const std::string* file : {&written.html, &written.urlList})
        if (!file->empty())
            files << shown(*file);
    QString text = QStringLiteral("Saved ") + files.join(QStringLiteral(", "));
    if (oneFolder)
        text += QStringLiteral(" in ") + Path(folder);
    if (!written.leftOut.empty())
        text += QStringLiteral("; %1 page(s) left out").arg(written.leftOut.size());
    return text;
}

QString SplitMapMessage(const std::vector<std::string>& written)
{
    // The list must not be empty, since its last entry is read as the index; 13 entries are
    // announced as 12 parts.
    return QStringLiteral("The XML map holds more than one file may, so it was saved as the sitemap index %1 "
                          "with %2 parts beside it in %3: %4. Search engines need only the index, which names "
                          "every part.")
        .arg(NameOf(written.back()))
        .arg(written.size() - 1)
        .arg(Path(FolderOfFile(written.back())))
        .arg(PartNames(written));
}

QString MapWarningsMessage(const std::vector<std::string>& warnings)
{
    constexpr std::size_t kShown = 10;
    QString text = QStringLiteral("Writing the map noticed %1 thing(s) to look at:").arg(warnings.size());
    // A page's control characters and bytes of no UTF-8 are shown as escapes, as the command
    // line shows them, rather than breaking the list's lines.
    for (std::size_t i = 0; i < warnings.size() && i < kShown; ++i)
        text += QStringLiteral("\n") + QString::fromStdString(sitemap::VisibleText(warnings[i]));
    if (warnings.size() > kShown)
        text += QStringLiteral("\n... and %1 more.").arg(warnings.size() - kShown);
    return text;
}

std::vector<std::string> SavedFilesOf(const TWrittenMaps& written)
{
    std::vector<std::string> files = written.xml;
    if (!written.xml.empty())
        files.push_back(sitemap::LedgerPathFor(written.xml.back()));
    for (const std::string* file : {&written.html, &written.urlList})
        if (!file->empty())
            files.push_back(*file);
    return files;
}

std::string FolderOfFile(const std::string& path)
{
    // The slash is kept, and a path without one gives an empty folder, because npos + 1 is 0.
    return path.substr(0, path.rfind('/') + 1);
}
