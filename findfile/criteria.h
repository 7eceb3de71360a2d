// What a search looks for: five small value types gathered in TSearchCriteria.
// They hold values only; copying one is the plain C++ copy.
#pragma once

#include "findfile/chartables.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace findfile {

using TStringList = std::vector<std::string>;

// Days since 30 December 1899 in local time, the time of day as the fraction; 0 = no bound.
using TDateTime = double;

// 100-nanosecond intervals since 1 January 1601 UTC.
using TFileTime = std::int64_t;

// Attribute bits of a directory entry, as the engine's attribute word holds them.
enum : std::uint32_t {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faVolumeID = 0x08,
    faDirectory = 0x10,
    faArchive = 0x20,
};

// Whether the attribute word is a regular file's: no folder, and no FIFO, socket or device
// (which carry the system bit).
constexpr bool IsRegularEntry(std::uint32_t Attr)
{
    return (Attr & (faDirectory | faSysFile)) == 0;
}

enum TFileAttribute : std::uint8_t { ffArchive, ffReadonly, ffHidden, ffSystem, ffDirectory };

// A set of TFileAttribute, bit n of one byte standing for the member of ordinal n.
class TFileAttributes {
public:
    constexpr TFileAttributes() = default;
    constexpr TFileAttributes(std::initializer_list<TFileAttribute> members)
    {
        for (auto m : members)
            include(m);
    }
    static constexpr TFileAttributes FromByte(std::uint8_t bits)
    {
        TFileAttributes s;
        s.bits_ = bits & 0x1F;
        return s;
    }

    constexpr std::uint8_t ToByte() const { return bits_; }
    constexpr bool contains(TFileAttribute m) const { return bits_ & (1u << m); }
    constexpr void include(TFileAttribute m) { bits_ |= static_cast<std::uint8_t>(1u << m); }
    constexpr bool operator==(const TFileAttributes&) const = default;

private:
    std::uint8_t bits_ = 0;
};

struct TFileCriteria {
    std::string FileName;   // masks separated by ";"
    std::string Location;   // folders separated by ";", each may start with "<" or ">"
    // Folders taken one by one as given (each may start with "<" or ">"): a ";" is part of the
    // name and letter case tells two apart, as the file system does. Searched after Location's.
    TStringList Folders;
    TStringList Included;   // folder path + one mask, optionally signed
    TStringList Excluded;   // file specs whose matches are not reported
    bool Subfolders = true;
    std::uint16_t MinLevel = 0;  // first level whose files are searched; top folder is 1
    std::uint16_t MaxLevel = 0;  // deepest level entered; 0 = no limit
};

class TAttributeCriteria {
public:
    // The five attribute bits that have a TFileAttribute member.
    static constexpr std::uint32_t kKnownBits = faArchive | faReadOnly | faHidden | faSysFile | faDirectory;

    std::uint32_t AttrFlags = faArchive | faSysFile | faHidden | faReadOnly;  // 0x27
    bool ExactMatch = false;

    TFileAttributes Attributes() const;
    void SetAttributes(TFileAttributes value);

    bool Matches(std::uint32_t Attr) const;
};

struct TDateTimeCriteria {
    TDateTime CreatedBefore = 0;
    TDateTime CreatedAfter = 0;
    TDateTime ModifiedBefore = 0;
    TDateTime ModifiedAfter = 0;
    TDateTime AccessedBefore = 0;
    TDateTime AccessedAfter = 0;

    bool Matches(const TFileTime& Created, const TFileTime& Modified, const TFileTime& Accessed) const;
};

struct TSizeCriteria {
    std::uint32_t Min = 0;  // 0 = no lower bound
    std::uint32_t Max = 0;  // 0 = no upper bound

    // Takes the full 64-bit size, so a file past 4 GiB is not judged by a truncated length.
    bool Matches(std::uint64_t Size) const;
};

class TContentCriteria {
public:
    const std::string& Phrase() const { return phrase_; }
    void SetPhrase(const std::string& value);
    std::int32_t PhraseLength() const { return static_cast<std::int32_t>(phrase_.size()); }

    bool IgnoreCase() const { return ignoreCase_; }
    void SetIgnoreCase(bool value);

    bool WholeWord = false;

    // The phrase as it is searched for: lower-cased when case is ignored.
    const std::string& SearchPhrase() const { return searchPhrase_; }
    // The table through which the file's bytes are folded before comparing.
    const ByteTable& CaseTable() const { return *caseTable_; }

    // Whether the file at FileName holds the phrase; an empty phrase passes every file.
    // KnownRegular: the caller has just found FileName to be a regular file.
    bool Matches(const std::string& FileName, bool KnownRegular = false) const;

private:
    std::string phrase_;
    bool ignoreCase_ = true;
    std::string searchPhrase_;
    const ByteTable* caseTable_ = &LowerCaseTable;
};

struct TSearchCriteria {
    TFileCriteria Files;
    TAttributeCriteria Attribute;
    TDateTimeCriteria TimeStamp;
    TSizeCriteria Size;
    TContentCriteria Content;
};

// The phrase lower-cased byte by byte through LowerCaseTable.
std::string LowerCaseString(const std::string& s);

}  // namespace findfile
