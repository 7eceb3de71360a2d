/*
 * Declares the search options for the command line and turns their parsed values into search
 * criteria. CLI11 writes the values into the caller's FindOptions through references, so that
 * object must outlive the parse. Dates become whole days counted from 1899-12-30 and times of day
 * fractions of a day. The parsers for bounds and attributes return nothing on bad input, and each
 * also serves as the check on its options, which is why the option callbacks dereference the
 * result without testing it.
 */
#include "cli/find_options.h"

#include <array>
#include <charconv>

using findfile::TDateTime;
using findfile::TFileAttributes;

namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Counting years from March puts the leap day last, so the month lengths need no leap case.
    // January and February belong to the year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: March maps to 0 and January to 10, which gives 306 for 1 January.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 1970-01-01 the era is 4 and doe is 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool IsLeapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Reads exactly Width digits at Pos.
bool ReadNumber(std::string_view text, std::size_t pos, std::size_t width, int& value)
{
    if (pos + width > text.size())
        return false;
    // Checked by hand because from_chars would accept a minus sign and stop early at a non-digit.
    for (std::size_t i = pos; i < pos + width; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    std::from_chars(text.data() + pos, text.data() + pos + width, value);
    return true;
}

std::optional<TDateTime> ParseDate(std::string_view text)
{
    int y = 0, m = 0, d = 0;
    // The length is tested first, so the fixed positions read after it exist.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !ReadNumber(text, 0, 4, y) ||
        !ReadNumber(text, 5, 2, m) || !ReadNumber(text, 8, 2, d))
        return std::nullopt;
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The comparison adds 1 to February in a leap year: 2000-02-29 passes, 1900-02-29 does not.
    if (m < 1 || m > 12 || d < 1 || d > kDays[static_cast<std::size_t>(m - 1)] + (m == 2 && IsLeapYear(y)))
        return std::nullopt;
    // 1899-12-30 is day 0, so 1970-01-01 gives 25569 and 1899-12-29 gives -1.
    return static_cast<TDateTime>(DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) -
                                  DaysFromCivil(1899, 12, 30));
}

std::optional<TDateTime> ParseTime(std::string_view text)
{
    int h = 0, m = 0, s = 0;
    if ((text.size() != 5 && text.size() != 8) || text[2] != ':' || !ReadNumber(text, 0, 2, h) ||
        !ReadNumber(text, 3, 2, m))
        return std::nullopt;
    if (text.size() == 8 && (text[5] != ':' || !ReadNumber(text, 6, 2, s)))
        return std::nullopt;
    if (h > 23 || m > 59 || s > 59)
        return std::nullopt;
    // 12:00 gives 43200 / 86400 = 0.5; the result stays below 1, so adding it to a date never
    // reaches the next day.
    return (h * 3600 + m * 60 + s) / 86400.0;
}

// A check for CLI11 that accepts what Parse accepts.
template <typename Parse>
CLI::Validator Accepting(Parse parse, const std::string& what)
{
    // CLI11 takes an empty string as accepted and any other as the error message.
    return CLI::Validator(
        [parse, what](std::string& input) { return parse(input) ? std::string{} : "not " + what + ": " + input; },
        what);
}

void AddBound(CLI::App* find, const std::string& name, TDateTime& target, const std::string& help)
{
    // The option's name picks the side, so a new bound whose name does not end in -before counts
    // as an After bound.
    const auto side = name.ends_with("-before") ? findfile::TBoundSide::Before : findfile::TBoundSide::After;
    find->add_option_function<std::string>(
            name, [&target, side](const std::string& v) { target = *ParseDateTimeBound(v, side); }, help)
        ->check(Accepting([](std::string_view v) { return ParseDateTimeBound(v); },
                          "a date or time (YYYY-MM-DD, HH:MM[:SS], YYYY-MM-DDTHH:MM[:SS])"))
        ->type_name("VALUE");
}

}  // namespace

std::optional<TDateTime> ParseDateTimeBound(std::string_view Text, findfile::TBoundSide Side)
{
    if (Text.size() == 10)
        return ParseDate(Text);
    if (Text.size() == 5 || Text.size() == 8)
        return ParseTime(Text);
    if (Text.size() < 11 || Text[10] != 'T')
        return std::nullopt;
    const auto date = ParseDate(Text.substr(0, 10));
    const auto time = ParseTime(Text.substr(11));
    // 1899-12-31T06:00 sums to 1.25 and 1899-12-29T06:00 to -1.25. A moment at midnight has the
    // same number as the bare date, and only the moment form goes through MomentBound.
    if (!date || !time)
        return std::nullopt;
    // Days before 1899-12-30 count down, so their time of day is taken off.
    return findfile::MomentBound(*date < 0 ? *date - *time : *date + *time, Side);
}

// Takes one comma piece at a time off the front. Names must match exactly, in lower case; empty
// pieces are skipped, so "hidden,,system" gives two members and an empty text gives an empty set.
std::optional<TFileAttributes> ParseAttributeList(std::string_view Text)
{
    struct Name {
        std::string_view text;
        findfile::TFileAttribute member;
    };
    static constexpr Name kNames[] = {{"archive", findfile::ffArchive},
                                      {"readonly", findfile::ffReadonly},
                                      {"hidden", findfile::ffHidden},
                                      {"system", findfile::ffSystem},
                                      {"directory", findfile::ffDirectory}};
    TFileAttributes set;
    while (true) {
        const std::size_t comma = Text.find(',');
        const std::string_view piece = Text.substr(0, comma);
        bool known = false;
        for (const Name& n : kNames)
            if (piece == n.text) {
                set.include(n.member);
                known = true;
            }
        if (!known && !piece.empty())
            return std::nullopt;
        if (comma == std::string_view::npos)
            return set;
        Text.remove_prefix(comma + 1);
    }
}

CLI::App* AddFindCommand(CLI::App& App, FindOptions& o)
{
    CLI::App* find = App.add_subcommand("find", "Print the files that a search finds, one a line");
    find->add_option("LOCATION", o.Locations, "Folders to search; a leading < or > turns subfolders off or on")
        ->required();
    AddSearchOptions(find, o);
    find->add_flag("-0", o.NullSeparated, "End each printed entry with a NUL byte instead of a newline");
    // Registered here and not in AddSearchOptions, because AddMapCommand adds its own --quiet
    // beside those options and CLI11 refuses a name added twice.
    find->add_flag("--quiet", o.Quiet, "Print no status line and no summary");
    return find;
}

void AddSearchOptions(CLI::App* find, FindOptions& o)
{
    find->add_option("--masks", o.Masks, "File masks separated by ;")->capture_default_str();
    find->add_flag("--no-subfolders", o.NoSubfolders, "Search the given folders only");
    // The range is that of the 16-bit field that takes the value.
    find->add_option("--min-level", o.MinLevel, "First level whose files are searched (top folder is 1)")
        ->check(CLI::Range(0, 65535));
    find->add_option("--max-level", o.MaxLevel, "Deepest level entered; 0 for no limit")->check(CLI::Range(0, 65535));
    // One value per occurrence, so that a location may follow them: repeat the option for more.
    find->add_option("--skip-folder", o.SkipFolders, "Leave this folder and everything below it out (repeatable)")
        ->allow_extra_args(false)
        ->type_name("DIR");
    find->add_option("--include", o.Include, "Also search FOLDER/MASK, may start with < or > (repeatable)")
        ->allow_extra_args(false)
        ->type_name("FILESPEC");
    find->add_option("--exclude", o.Exclude, "Do not report files matching this filespec (repeatable)")
        ->allow_extra_args(false)
        ->type_name("FILESPEC");
    // A given list replaces the default set: --attributes hidden leaves only hidden.
    find->add_option_function<std::string>(
            "--attributes", [&o](const std::string& v) { o.Attributes = *ParseAttributeList(v); },
            "Comma list of archive, readonly, hidden, system, directory (default: the first four)")
        ->check(Accepting(ParseAttributeList, "a list of archive, readonly, hidden, system, directory"))
        ->type_name("LIST");
    find->add_flag("--exact-attributes", o.ExactAttributes, "Report only entries with exactly these attributes");
    find->add_option("--min-size", o.MinSize, "Smallest size in bytes; 0 for no bound")
        ->check(CLI::Range(std::uint64_t{0}, std::uint64_t{4294967295}))
        ->type_name("BYTES");
    find->add_option("--max-size", o.MaxSize, "Largest size in bytes; 0 for no bound")
        ->check(CLI::Range(std::uint64_t{0}, std::uint64_t{4294967295}))
        ->type_name("BYTES");
    AddBound(find, "--created-after", o.Times.CreatedAfter, "Created on or after (local time)");
    AddBound(find, "--created-before", o.Times.CreatedBefore, "Created on or before (local time)");
    AddBound(find, "--modified-after", o.Times.ModifiedAfter, "Modified on or after (local time)");
    AddBound(find, "--modified-before", o.Times.ModifiedBefore, "Modified on or before (local time)");
    AddBound(find, "--accessed-after", o.Times.AccessedAfter, "Accessed on or after (local time)");
    AddBound(find, "--accessed-before", o.Times.AccessedBefore, "Accessed on or before (local time)");
    find->add_option("--phrase", o.Phrase, "Report only files that contain this text")->type_name("TEXT");
    find->add_flag("--case-sensitive", o.CaseSensitive, "Match the phrase's letter case exactly");
    find->add_flag("--whole-word", o.WholeWord, "Match the phrase as a whole word only");
    find->add_flag("--threaded", o.Threaded, "Search on a worker thread");
}

// SkipFolders and Threaded are not carried over, so code that holds only the criteria does not see
// them. NoSubfolders and CaseSensitive are inverted, since the criteria state the opposite.
findfile::TSearchCriteria ToCriteria(const FindOptions& o)
{
    findfile::TSearchCriteria c;
    c.Files.FileName = o.Masks;
    c.Files.Folders = o.Locations;
    c.Files.Included = o.Include;
    c.Files.Excluded = o.Exclude;
    c.Files.Subfolders = !o.NoSubfolders;
    c.Files.MinLevel = o.MinLevel;
    c.Files.MaxLevel = o.MaxLevel;
    c.Attribute.SetAttributes(o.Attributes);
    c.Attribute.ExactMatch = o.ExactAttributes;
    c.Size.Min = o.MinSize;
    c.Size.Max = o.MaxSize;
    c.TimeStamp = o.Times;
    c.Content.SetPhrase(o.Phrase);
    c.Content.SetIgnoreCase(!o.CaseSensitive);
    c.Content.WholeWord = o.WholeWord;
    return c;
}
