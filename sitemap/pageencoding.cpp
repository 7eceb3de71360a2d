/*
 * Turns page text of many encodings into UTF-8, first settling which encoding the bytes are in.
 * For a title, the page's byte-order mark or meta tag is looked up in a sorted label table;
 * without a declaration the title's own bytes decide. The resulting WHATWG name then picks the
 * path: a check and repair for UTF-8, small in-place decoders for two single-byte sets, or iconv
 * for the rest. Names travel between these steps as views of string literals and are compared
 * exactly. The iconv converters are kept per thread, so conversions on different threads share no
 * state. UTF-16 arriving in pieces goes through a separate decoder that carries its unfinished
 * input from call to call.
 */
#include "sitemap/pageencoding.h"

#include "sitemap/headtags.h"
#include "sitemap/textutil.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <map>
#include <memory>
#include <utility>

namespace sitemap {

namespace {

// A row of the lookup table. Both views point at string literals, so a name taken from a row stays
// valid for the whole run.
struct Label {
    // Lower case and without blanks around it, because EncodingForLabel folds and trims its input
    // before comparing.
    std::string_view label;
    // Spelled exactly as ToUtf8 and IconvName compare it; a name in another letter case would fall
    // through to windows-1252.
    std::string_view encoding;
};

// Every label of the WHATWG Encoding Standard, sorted for a binary search.
constexpr Label kLabels[] = {
    {"866", "IBM866"},
    {"ansi_x3.4-1968", "windows-1252"},
    {"arabic", "ISO-8859-6"},
    {"ascii", "windows-1252"},
    {"asmo-708", "ISO-8859-6"},
    {"big5", "Big5"},
    {"big5-hkscs", "Big5"},
    {"chinese", "GBK"},
    {"cn-big5", "Big5"},
    {"cp1250", "windows-1250"},
    {"cp1251", "windows-1251"},
    {"cp1252", "windows-1252"},
    {"cp1253", "windows-1253"},
    {"cp1254", "windows-1254"},
    {"cp1255", "windows-1255"},
    {"cp1256", "windows-1256"},
    {"cp1257", "windows-1257"},
    {"cp1258", "windows-1258"},
    {"cp819", "windows-1252"},
    {"cp866", "IBM866"},
    {"csbig5", "Big5"},
    {"cseuckr", "EUC-KR"},
    {"cseucpkdfmtjapanese", "EUC-JP"},
    {"csgb2312", "GBK"},
    {"csibm866", "IBM866"},
    {"csiso2022jp", "ISO-2022-JP"},
    {"csiso2022kr", "replacement"},
    {"csiso58gb231280", "GBK"},
    {"csiso88596e", "ISO-8859-6"},
    {"csiso88596i", "ISO-8859-6"},
    {"csiso88598e", "ISO-8859-8"},
    {"csiso88598i", "ISO-8859-8-I"},
    {"csisolatin1", "windows-1252"},
    {"csisolatin2", "ISO-8859-2"},
    {"csisolatin3", "ISO-8859-3"},
    {"csisolatin4", "ISO-8859-4"},
    {"csisolatin5", "windows-1254"},
    {"csisolatin6", "ISO-8859-10"},
    {"csisolatin9", "ISO-8859-15"},
    {"csisolatinarabic", "ISO-8859-6"},
    {"csisolatincyrillic", "ISO-8859-5"},
    {"csisolatingreek", "ISO-8859-7"},
    {"csisolatinhebrew", "ISO-8859-8"},
    {"cskoi8r", "KOI8-R"},
    {"csksc56011987", "EUC-KR"},
    {"csmacintosh", "macintosh"},
    {"csshiftjis", "Shift_JIS"},
    {"csunicode", "UTF-16LE"},
    {"cyrillic", "ISO-8859-5"},
    {"dos-874", "windows-874"},
    {"ecma-114", "ISO-8859-6"},
    {"ecma-118", "ISO-8859-7"},
    {"elot_928", "ISO-8859-7"},
    {"euc-jp", "EUC-JP"},
    {"euc-kr", "EUC-KR"},
    {"gb18030", "gb18030"},
    {"gb2312", "GBK"},
    {"gb_2312", "GBK"},
    {"gb_2312-80", "GBK"},
    {"gbk", "GBK"},
    {"greek", "ISO-8859-7"},
    {"greek8", "ISO-8859-7"},
    {"hebrew", "ISO-8859-8"},
    {"hz-gb-2312", "replacement"},
    {"ibm819", "windows-1252"},
    {"ibm866", "IBM866"},
    {"iso-10646-ucs-2", "UTF-16LE"},
    {"iso-2022-cn", "replacement"},
    {"iso-2022-cn-ext", "replacement"},
    {"iso-2022-jp", "ISO-2022-JP"},
    {"iso-2022-kr", "replacement"},
    {"iso-8859-1", "windows-1252"},
    {"iso-8859-10", "ISO-8859-10"},
    {"iso-8859-11", "windows-874"},
    {"iso-8859-13", "ISO-8859-13"},
    {"iso-8859-14", "ISO-8859-14"},
    {"iso-8859-15", "ISO-8859-15"},
    {"iso-8859-16", "ISO-8859-16"},
    {"iso-8859-2", "ISO-8859-2"},
    {"iso-8859-3", "ISO-8859-3"},
    {"iso-8859-4", "ISO-8859-4"},
    {"iso-8859-5", "ISO-8859-5"},
    {"iso-8859-6", "ISO-8859-6"},
    {"iso-8859-6-e", "ISO-8859-6"},
    {"iso-8859-6-i", "ISO-8859-6"},
    {"iso-8859-7", "ISO-8859-7"},
    {"iso-8859-8", "ISO-8859-8"},
    {"iso-8859-8-e", "ISO-8859-8"},
    {"iso-8859-8-i", "ISO-8859-8-I"},
    {"iso-8859-9", "windows-1254"},
    {"iso-ir-100", "windows-1252"},
    {"iso-ir-101", "ISO-8859-2"},
    {"iso-ir-109", "ISO-8859-3"},
    {"iso-ir-110", "ISO-8859-4"},
    {"iso-ir-126", "ISO-8859-7"},
    {"iso-ir-127", "ISO-8859-6"},
    {"iso-ir-138", "ISO-8859-8"},
    {"iso-ir-144", "ISO-8859-5"},
    {"iso-ir-148", "windows-1254"},
    {"iso-ir-149", "EUC-KR"},
    {"iso-ir-157", "ISO-8859-10"},
    {"iso-ir-58", "GBK"},
    {"iso8859-1", "windows-1252"},
    {"iso8859-10", "ISO-8859-10"},
    {"iso8859-11", "windows-874"},
    {"iso8859-13", "ISO-8859-13"},
    {"iso8859-14", "ISO-8859-14"},
    {"iso8859-15", "ISO-8859-15"},
    {"iso8859-2", "ISO-8859-2"},
    {"iso8859-3", "ISO-8859-3"},
    {"iso8859-4", "ISO-8859-4"},
    {"iso8859-5", "ISO-8859-5"},
    {"iso8859-6", "ISO-8859-6"},
    {"iso8859-7", "ISO-8859-7"},
    {"iso8859-8", "ISO-8859-8"},
    {"iso8859-9", "windows-1254"},
    {"iso88591", "windows-1252"},
    {"iso885910", "ISO-8859-10"},
    {"iso885911", "windows-874"},
    {"iso885913", "ISO-8859-13"},
    {"iso885914", "ISO-8859-14"},
    {"iso885915", "ISO-8859-15"},
    {"iso88592", "ISO-8859-2"},
    {"iso88593", "ISO-8859-3"},
    {"iso88594", "ISO-8859-4"},
    {"iso88595", "ISO-8859-5"},
    {"iso88596", "ISO-8859-6"},
    {"iso88597", "ISO-8859-7"},
    {"iso88598", "ISO-8859-8"},
    {"iso88599", "windows-1254"},
    {"iso_8859-1", "windows-1252"},
    {"iso_8859-15", "ISO-8859-15"},
    {"iso_8859-1:1987", "windows-1252"},
    {"iso_8859-2", "ISO-8859-2"},
    {"iso_8859-2:1987", "ISO-8859-2"},
    {"iso_8859-3", "ISO-8859-3"},
    {"iso_8859-3:1988", "ISO-8859-3"},
    {"iso_8859-4", "ISO-8859-4"},
    {"iso_8859-4:1988", "ISO-8859-4"},
    {"iso_8859-5", "ISO-8859-5"},
    {"iso_8859-5:1988", "ISO-8859-5"},
    {"iso_8859-6", "ISO-8859-6"},
    {"iso_8859-6:1987", "ISO-8859-6"},
    {"iso_8859-7", "ISO-8859-7"},
    {"iso_8859-7:1987", "ISO-8859-7"},
    {"iso_8859-8", "ISO-8859-8"},
    {"iso_8859-8:1988", "ISO-8859-8"},
    {"iso_8859-9", "windows-1254"},
    {"iso_8859-9:1989", "windows-1254"},
    {"koi", "KOI8-R"},
    {"koi8", "KOI8-R"},
    {"koi8-r", "KOI8-R"},
    {"koi8-ru", "KOI8-U"},
    {"koi8-u", "KOI8-U"},
    {"koi8_r", "KOI8-R"},
    {"korean", "EUC-KR"},
    {"ks_c_5601-1987", "EUC-KR"},
    {"ks_c_5601-1989", "EUC-KR"},
    {"ksc5601", "EUC-KR"},
    {"ksc_5601", "EUC-KR"},
    {"l1", "windows-1252"},
    {"l2", "ISO-8859-2"},
    {"l3", "ISO-8859-3"},
    {"l4", "ISO-8859-4"},
    {"l5", "windows-1254"},
    {"l6", "ISO-8859-10"},
    {"l9", "ISO-8859-15"},
    {"latin1", "windows-1252"},
    {"latin2", "ISO-8859-2"},
    {"latin3", "ISO-8859-3"},
    {"latin4", "ISO-8859-4"},
    {"latin5", "windows-1254"},
    {"latin6", "ISO-8859-10"},
    {"logical", "ISO-8859-8-I"},
    {"mac", "macintosh"},
    {"macintosh", "macintosh"},
    {"ms932", "Shift_JIS"},
    {"ms_kanji", "Shift_JIS"},
    {"replacement", "replacement"},
    {"shift-jis", "Shift_JIS"},
    {"shift_jis", "Shift_JIS"},
    {"sjis", "Shift_JIS"},
    {"sun_eu_greek", "ISO-8859-7"},
    {"tis-620", "windows-874"},
    {"ucs-2", "UTF-16LE"},
    {"unicode", "UTF-16LE"},
    {"unicode-1-1-utf-8", "UTF-8"},
    {"unicode11utf8", "UTF-8"},
    {"unicode20utf8", "UTF-8"},
    {"unicodefeff", "UTF-16LE"},
    {"unicodefffe", "UTF-16BE"},
    {"us-ascii", "windows-1252"},
    {"utf-16", "UTF-16LE"},
    {"utf-16be", "UTF-16BE"},
    {"utf-16le", "UTF-16LE"},
    {"utf-8", "UTF-8"},
    {"utf8", "UTF-8"},
    {"visual", "ISO-8859-8"},
    {"windows-1250", "windows-1250"},
    {"windows-1251", "windows-1251"},
    {"windows-1252", "windows-1252"},
    {"windows-1253", "windows-1253"},
    {"windows-1254", "windows-1254"},
    {"windows-1255", "windows-1255"},
    {"windows-1256", "windows-1256"},
    {"windows-1257", "windows-1257"},
    {"windows-1258", "windows-1258"},
    {"windows-31j", "Shift_JIS"},
    {"windows-874", "windows-874"},
    {"windows-949", "EUC-KR"},
    {"x-cp1250", "windows-1250"},
    {"x-cp1251", "windows-1251"},
    {"x-cp1252", "windows-1252"},
    {"x-cp1253", "windows-1253"},
    {"x-cp1254", "windows-1254"},
    {"x-cp1255", "windows-1255"},
    {"x-cp1256", "windows-1256"},
    {"x-cp1257", "windows-1257"},
    {"x-cp1258", "windows-1258"},
    {"x-euc-jp", "EUC-JP"},
    {"x-gbk", "GBK"},
    {"x-mac-cyrillic", "x-mac-cyrillic"},
    {"x-mac-roman", "macintosh"},
    {"x-mac-ukrainian", "x-mac-cyrillic"},
    {"x-sjis", "Shift_JIS"},
    {"x-unicode20utf8", "UTF-8"},
    {"x-user-defined", "x-user-defined"},
};

// The C library's converter for each encoding that needs one; the single-byte windows-1252
// and x-user-defined are read here, UTF-8 is only checked.
std::string_view IconvName(std::string_view encoding)
{
    // Keys and values are literals, so the view returned may outlive the call and serve as a key
    // in Converters. UTF-8, replacement and x-user-defined have no entry because ToUtf8 deals with
    // them before it asks here. ISO-8859-8-I shares the converter of ISO-8859-8: the two differ in
    // text direction, not in their byte mapping.
    static const std::map<std::string_view, std::string_view> names = {
        {"IBM866", "IBM866"},          {"ISO-8859-2", "ISO-8859-2"},   {"ISO-8859-3", "ISO-8859-3"},
        {"ISO-8859-4", "ISO-8859-4"},  {"ISO-8859-5", "ISO-8859-5"},   {"ISO-8859-6", "ISO-8859-6"},
        {"ISO-8859-7", "ISO-8859-7"},  {"ISO-8859-8", "ISO-8859-8"},   {"ISO-8859-8-I", "ISO-8859-8"},
        {"ISO-8859-10", "ISO-8859-10"}, {"ISO-8859-13", "ISO-8859-13"}, {"ISO-8859-14", "ISO-8859-14"},
        {"ISO-8859-15", "ISO-8859-15"}, {"ISO-8859-16", "ISO-8859-16"}, {"KOI8-R", "KOI8-R"},
        {"KOI8-U", "KOI8-U"},          {"macintosh", "MACINTOSH"},      {"windows-874", "CP874"},
        {"windows-1250", "CP1250"},    {"windows-1251", "CP1251"},      {"windows-1253", "CP1253"},
        {"windows-1254", "CP1254"},    {"windows-1255", "CP1255"},      {"windows-1256", "CP1256"},
        {"windows-1257", "CP1257"},    {"windows-1258", "CP1258"},      {"x-mac-cyrillic", "MAC-CYRILLIC"},
        // The web's GBK, Big5, Shift_JIS and EUC-KR are the wider Windows and Hong Kong sets.
        {"GBK", "GB18030"},            {"gb18030", "GB18030"},          {"Big5", "BIG5-HKSCS"},
        {"EUC-JP", "EUC-JP"},          {"ISO-2022-JP", "ISO-2022-JP"},  {"Shift_JIS", "CP932"},
        {"EUC-KR", "CP949"},           {"UTF-16BE", "UTF-16BE"},        {"UTF-16LE", "UTF-16LE"},
    };
    const auto found = names.find(encoding);
    // An empty result sends ToUtf8 to the windows-1252 reader, so an encoding dropped from the map
    // would be misread without any error.
    return found == names.end() ? std::string_view() : found->second;
}

// U+FFFD as its three UTF-8 bytes, appended directly because the output strings are UTF-8 already.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// 0x80 to 0x9F of windows-1252; the rest of its upper half is Latin-1.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Has no failing input: the five bytes windows-1252 leaves undefined, such as 0x81, come out as
// the control characters of the same number, as the table gives them. That makes it a usable
// fallback for unknown encodings.
std::string FromWindows1252(std::string_view text)
{
    std::string out;
    // A guess at the size, not a limit: ASCII stays one byte, while a character such as the euro
    // sign takes three.
    out.reserve(text.size() + text.size() / 2);
    for (const char byte : text) {
        const auto b = static_cast<unsigned char>(byte);
        // 0x80 takes entry 0, U+20AC; 0xE9 lies above the table's range and is its own code point,
        // U+00E9.
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : char32_t{b});
    }
    return out;
}

// ASCII stays as it is and the upper half moves to the private use area: 0x80 gives U+F780 and
// 0xFF gives U+F7FF. Titles do not come this way, since DeclaredEncoding answers windows-1252 for
// this encoding.
std::string FromUserDefined(std::string_view text)
{
    std::string out;
    for (const char byte : text) {
        const auto b = static_cast<unsigned char>(byte);
        AppendUtf8(out, b < 0x80 ? char32_t{b} : char32_t{0xF780u + b - 0x80});
    }
    return out;
}

// One converter per encoding and thread, opened on first use: opening one costs more than a
// title's conversion.
class Converters {
public:
    // Runs when the owning thread ends. Failed opens are stored as -1 and must be skipped, for
    // they are no handles to close.
    ~Converters()
    {
        for (auto& [name, cd] : open_)
            if (cd != reinterpret_cast<iconv_t>(-1))
                ::iconv_close(cd);
    }
    // Gives the thread's converter to UTF-8, or -1 when the C library has none. The caller does
    // not close it, and must reset it before use because an earlier text may have left it in the
    // middle of a shift state.
    iconv_t For(std::string_view iconvName)
    {
        auto found = open_.find(iconvName);
        // The result is stored even when opening fails, so an unsupported encoding costs one
        // attempt per thread and not one per title. The name is copied to a string because
        // iconv_open needs a terminating NUL, which a view does not promise.
        if (found == open_.end())
            found = open_.emplace(iconvName, ::iconv_open("UTF-8", std::string(iconvName).c_str())).first;
        return found->second;
    }

private:
    // Keyed by views, so the names handed to For must outlive the thread's converters; those from
    // IconvName are literals and do.
    std::map<std::string_view, iconv_t> open_;
};

// Converts in rounds of at most one buffer of output. Every round either consumes input or skips a
// bad byte, so a broken text still ends, with U+FFFD where it could not be read.
std::string ThroughIconv(std::string_view text, std::string_view iconvName)
{
    thread_local Converters converters;
    const iconv_t cd = converters.For(iconvName);
    // Without a converter the text is read as windows-1252, so the caller gets some text and not
    // an error. The reset that follows clears whatever state the previous text left in the shared
    // converter.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return FromWindows1252(text);
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    char buffer[1024];
    // The iconv interface takes a non-const pointer to its input but does not write through it.
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    // An empty text skips the loop. A full buffer (E2BIG) needs no branch of its own: in and
    // inLeft already stand after what was converted, and the next round starts with an empty
    // buffer.
    while (inLeft > 0) {
        char* put = buffer;
        std::size_t room = sizeof buffer;
        const bool failed = ::iconv(cd, &in, &inLeft, &put, &room) == static_cast<std::size_t>(-1);
        // Read at once, before the append below, whose allocation could change errno.
        const int error = failed ? errno : 0;
        // Done before the error is looked at, so that the good characters ahead of a bad byte keep
        // their place in front of its U+FFFD.
        out.append(buffer, static_cast<std::size_t>(put - buffer));
        // On both errors iconv leaves in at the start of the bad sequence. Just one byte is
        // skipped, so the bytes after it get their own chance to start a character. A Shift_JIS
        // text ending in a lone 0x82 gives EINVAL, one U+FFFD, and inLeft reaches 0.
        if (error == EILSEQ || error == EINVAL) {
            // A byte the encoding does not map, or a sequence cut off at the end.
            out += kReplacement;
            ++in;
            --inLeft;
            ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    // Back to the initial shift state, which stateful encodings may write bytes for.
    char* put = buffer;
    std::size_t room = sizeof buffer;
    ::iconv(cd, nullptr, nullptr, &put, &room);
    // The flush can yield output although no input is left, so what it wrote has to be collected
    // here, after the loop.
    out.append(buffer, static_cast<std::size_t>(put - buffer));
    return out;
}

// Copies the good sequences and puts one U+FFFD for each broken stretch. Utf8SequenceAt gives 0
// for a broken stretch and its length in broken, which must be at least 1 for the loop to end.
std::string RepairedUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t broken;
        const std::size_t length = Utf8SequenceAt(text, at, broken);
        if (length == 0) {
            out += kReplacement;
            at += broken;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

// The charset a Content-Type value names: "charset", blanks, "=", blanks, then a quoted value
// or one up to a blank or ";".
std::string_view CharsetInContent(std::string_view content)
{
    // Used for the search alone. The value is cut from content at the same offsets, since a view
    // into this local string would dangle after the return.
    const std::string lower = AsciiLower(content);
    std::size_t at = 0;
    while ((at = lower.find("charset", at)) != std::string::npos) {
        // Steps past the word "charset", so that a match without "=" resumes the search behind it.
        // In "text/html; charset=utf-8" the word is found at 11, at becomes 18, where the "="
        // stands, and the value starts at 19.
        at += 7;
        std::size_t p = at;
        // A one-character piece that trims to nothing is a blank.
        while (p < content.size() && TrimBlanks(content.substr(p, 1)).empty())
            ++p;
        // The word alone is no declaration; a later "charset" in the same value may still be one.
        if (p >= content.size() || content[p] != '=')
            continue;
        ++p;
        while (p < content.size() && TrimBlanks(content.substr(p, 1)).empty())
            ++p;
        if (p >= content.size())
            return {};
        if (content[p] == '"' || content[p] == '\'') {
            const std::size_t close = content.find(content[p], p + 1);
            // A quote that is never closed ends the search with no charset, even if another
            // "charset" follows.
            if (close == std::string_view::npos)
                return {};
            return content.substr(p + 1, close - p - 1);
        }
        // The value may come out empty, as in "charset=;", and then names no encoding in
        // EncodingForLabel.
        const std::size_t stop = content.find_first_of(" \t\r\n\f;", p);
        return content.substr(p, stop == std::string_view::npos ? std::string_view::npos : stop - p);
    }
    return {};
}

// 7-bit text that switches to JIS X 0208 by its escape sequence: ISO-2022-JP, which no other
// encoding a page is written in holds, as the browsers' detectors find.
bool IsIso2022JpText(std::string_view text)
{
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return false;
    // Other escape sequences, such as ESC "(J", are not enough by themselves.
    return text.find("\x1B$B") != std::string_view::npos || text.find("\x1B$@") != std::string_view::npos;
}

}  // namespace

std::string_view EncodingForLabel(std::string_view label)
{
    const std::string key = AsciiLower(TrimBlanks(label));
    std::size_t low = 0, high = std::size(kLabels);
    // Finds the first label not less than key; the answer stays within low to high. The table must
    // be in byte order, in which "iso_8859-15" comes before "iso_8859-1:1987" because "5" is less
    // than ":". A label put in the wrong place could make itself or others impossible to find.
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (kLabels[mid].label < key)
            low = mid + 1;
        else
            high = mid;
    }
    // low equals the table's size when key sorts after the last label, so the bound is tested
    // before the entry is read.
    if (low < std::size(kLabels) && kLabels[low].label == key)
        return kLabels[low].encoding;
    return {};
}

std::string_view DeclaredEncoding(std::string_view pageStart)
{
    // The marks come first because they outrank a meta tag: a page starting with one is settled
    // without looking at its tags.
    if (pageStart.starts_with("\xEF\xBB\xBF"))
        return "UTF-8";
    if (pageStart.starts_with("\xFE\xFF"))
        return "UTF-16BE";
    if (pageStart.starts_with("\xFF\xFE"))
        return "UTF-16LE";
    std::string_view found;
    // The callback returns true to go on to the next tag and false to stop. A page shorter than
    // the window is searched whole, since substr clamps the length.
    ForEachTag(pageStart.substr(0, kDeclarationWindow), [&found](const HeadTag& tag) {
        if (tag.name != "meta")
            return true;
        std::string_view encoding;
        // A charset attribute decides for its tag: when its label is unknown, http-equiv and
        // content of the same tag are not tried.
        if (const std::string* charset = tag.Attribute("charset")) {
            encoding = EncodingForLabel(*charset);
        } else {
            const std::string* equiv = tag.Attribute("http-equiv");
            const std::string* content = tag.Attribute("content");
            if (equiv && content && AsciiLower(TrimBlanks(*equiv)) == "content-type")
                encoding = EncodingForLabel(CharsetInContent(*content));
        }
        // An unknown label does not end the search, so a later meta tag with a known one still
        // counts.
        if (encoding.empty())
            return true;
        // A page read byte by byte as ASCII cannot be UTF-16, whatever it says.
        if (encoding == "UTF-16BE" || encoding == "UTF-16LE")
            encoding = "UTF-8";
        else if (encoding == "x-user-defined")
            encoding = "windows-1252";
        found = encoding;
        return false;
    });
    return found;
}

bool IsValidUtf8(std::string_view text)
{
    // Stops at the first broken sequence. An empty text is valid.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t broken;
        const std::size_t length = Utf8SequenceAt(text, at, broken);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::string ToUtf8(std::string_view text, std::string_view encoding)
{
    // Valid text, the usual case, is copied in one go; the sequence-by-sequence rebuild is kept
    // for broken text.
    if (encoding == "UTF-8")
        return IsValidUtf8(text) ? std::string(text) : RepairedUtf8(text);
    // Labels such as "hz-gb-2312" lead here. The whole text, however long, becomes a single
    // U+FFFD, because its bytes are not to be decoded at all.
    if (encoding == "replacement")
        return text.empty() ? std::string() : std::string(kReplacement);
    if (encoding == "x-user-defined")
        return FromUserDefined(text);
    const std::string_view iconvName = IconvName(encoding);
    // Reached by windows-1252 itself as well as by unknown names.
    if (iconvName.empty())
        return FromWindows1252(text);
    return ThroughIconv(text, iconvName);
}

std::string TitleInUtf8(std::string_view title, std::string_view pageStart)
{
    // Plain ASCII reads the same in every encoding a page can declare byte by byte, save the
    // escape sequences of ISO-2022-JP: most titles need no look at the declaration.
    if (std::all_of(title.begin(), title.end(), [](char c) { return c > 0 && c != 0x1B; }))
        return std::string(title);
    std::string_view encoding = DeclaredEncoding(pageStart);
    // Has to come before the UTF-8 test: such text is 7-bit and so would pass as valid UTF-8,
    // leaving its escape sequences in the title.
    if (encoding.empty() && IsIso2022JpText(title))
        encoding = "ISO-2022-JP";
    // A lone 0xE9, for instance, is not valid UTF-8 and so is read as windows-1252, giving U+00E9.
    if (encoding.empty())
        encoding = IsValidUtf8(title) ? "UTF-8" : "windows-1252";
    return ToUtf8(title, encoding);
}

// Pieces must come in text order, as the held byte and the waiting lead belong to the bytes that
// follow. An empty piece with last set just closes the text.
void Utf16Decoder::Decode(std::string_view piece, bool last, std::string& out)
{
    std::size_t at = 0;
    const auto unitAt = [this](unsigned char first, unsigned char second) -> char16_t {
        // The bytes 0x20 0xAC make U+20AC in big-endian order; little-endian text holds the same
        // character as 0xAC 0x20.
        return static_cast<char16_t>(bigEndian_ ? (first << 8) | second : (second << 8) | first);
    };
    // A two-byte unit takes at most three bytes in UTF-8, and a four-byte surrogate pair takes
    // four, so half as much again covers the piece itself.
    out.reserve(out.size() + piece.size() + piece.size() / 2);
    for (;;) {
        char16_t unit;
        // A byte kept from the previous piece is used first; otherwise every later unit would be
        // read one byte out of step. With an empty piece it simply stays held.
        if (heldByte_ >= 0 && at < piece.size()) {
            unit = unitAt(static_cast<unsigned char>(heldByte_), static_cast<unsigned char>(piece[at]));
            heldByte_ = -1;
            at += 1;
        } else if (at + 1 < piece.size()) {
            unit = unitAt(static_cast<unsigned char>(piece[at]), static_cast<unsigned char>(piece[at + 1]));
            at += 2;
        } else {
            break;
        }
        if (lead_ != 0) {
            // Cleared whatever comes next, so a lead is used or reported once. Zero can mean
            // "none" because a lead is at least 0xD800.
            const char16_t lead = std::exchange(lead_, 0);
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                // 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10) + 0x200, which is U+1F600.
                AppendUtf8(out, 0x10000 + ((char32_t{lead} - 0xD800) << 10) + (unit - 0xDC00));
                continue;
            }
            // The lead had no trail. The present unit is not swallowed with it but goes on to the
            // tests below, where it may be a new lead: 0xD83D followed by "A" gives U+FFFD and
            // "A".
            out += kReplacement;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF)
            lead_ = unit;
        else if (unit >= 0xDC00 && unit <= 0xDFFF)
            out += kReplacement;
        else
            AppendUtf8(out, unit);
    }
    // At most one byte is left here, and heldByte_ is then free, since the loop would have paired
    // a held byte with it.
    if (at < piece.size())
        heldByte_ = static_cast<unsigned char>(piece[at]);
    // A lead and an odd byte pending together give one U+FFFD, not two. Clearing both leaves the
    // decoder ready for another text in the same byte order.
    if (last && (heldByte_ >= 0 || lead_ != 0)) {
        out += kReplacement;
        heldByte_ = -1;
        lead_ = 0;
    }
}

}  // namespace sitemap
