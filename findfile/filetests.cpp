// The four tests that decide, with the exclusion test, whether a found entry is reported.
#include "findfile/contentscan.h"
#include "findfile/criteria.h"
#include "findfile/filetime.h"

namespace findfile {

bool TAttributeCriteria::Matches(std::uint32_t Attr) const
{
    const std::uint32_t known = Attr & kKnownBits;
    if (ExactMatch)
        return known == AttrFlags;
    return (known & ~AttrFlags) == 0;  // may lack chosen attributes, must not have others
}

bool TSizeCriteria::Matches(std::uint64_t Size) const
{
    return (Min == 0 || Size >= Min) && (Max == 0 || Size <= Max);
}

bool TDateTimeCriteria::Matches(const TFileTime& Created, const TFileTime& Modified,
                                const TFileTime& Accessed) const
{
    struct Pair {
        TDateTime before;
        TDateTime after;
        const TFileTime& stamp;
    };
    const Pair pairs[] = {
        {CreatedBefore, CreatedAfter, Created},
        {ModifiedBefore, ModifiedAfter, Modified},
        {AccessedBefore, AccessedAfter, Accessed},
    };
    for (const auto& p : pairs) {
        if (p.before == 0 && p.after == 0)
            continue;  // no bound: the stamp is not even converted
        if (!IsInTimeRange(FileTimeToLocalDateTime(p.stamp), p.before, p.after))
            return false;
    }
    return true;
}

bool TContentCriteria::Matches(const std::string& FileName, bool KnownRegular) const
{
    if (PhraseLength() == 0)
        return true;
    try {
        return SearchInFile(FileName, SearchPhrase(), CaseTable(), WholeWord, KnownRegular);
    } catch (...) {
        return false;  // unreadable or vanished files simply do not hold the phrase
    }
}

}  // namespace findfile
