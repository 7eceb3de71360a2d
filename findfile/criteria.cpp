/*
 * Converts the attribute word to and from its set form through one table, and keeps the content
 * phrase in step with its case setting: either setter rebuilds the folded phrase, and the case
 * setter also switches the table, so phrase and file bytes are folded alike.
 */
#include "findfile/criteria.h"

namespace findfile {

namespace {

struct AttributeBit {
    TFileAttribute member;
    std::uint32_t flag;
};

constexpr AttributeBit kAttributeBits[] = {
    {ffArchive, faArchive}, {ffReadonly, faReadOnly}, {ffHidden, faHidden},
    {ffSystem, faSysFile},  {ffDirectory, faDirectory},
};

}  // namespace

TFileAttributes TAttributeCriteria::Attributes() const
{
    TFileAttributes set;
    for (const auto& a : kAttributeBits)
        if (AttrFlags & a.flag)
            set.include(a.member);
    return set;
}

void TAttributeCriteria::SetAttributes(TFileAttributes value)
{
    // Starting from zero drops bits that have no set member, such as faVolumeID; {ffHidden,
    // ffDirectory} gives 0x02 | 0x10 = 0x12.
    AttrFlags = 0;
    for (const auto& a : kAttributeBits)
        if (value.contains(a.member))
            AttrFlags |= a.flag;
}

std::string LowerCaseString(const std::string& s)
{
    std::string out(s);
    for (char& c : out)
        c = LowerChar(c);
    return out;
}

void TContentCriteria::SetPhrase(const std::string& value)
{
    if (value == phrase_)
        return;
    phrase_ = value;
    searchPhrase_ = ignoreCase_ ? LowerCaseString(phrase_) : phrase_;
}

void TContentCriteria::SetIgnoreCase(bool value)
{
    if (value == ignoreCase_)
        return;
    ignoreCase_ = value;
    searchPhrase_ = ignoreCase_ ? LowerCaseString(phrase_) : phrase_;
    caseTable_ = ignoreCase_ ? &LowerCaseTable : &IdentityTable;
}

}  // namespace findfile
