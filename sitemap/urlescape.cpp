/*
 * Escapes text by looking up each byte in 256-entry tables built at compile time. Both
 * table-driven loops remember where the run not yet written begins and copy it whole once a byte
 * needs replacing, so text without such bytes costs a single append. The appending functions add
 * to the caller's string, and the ones that return a string wrap them. NormalisePercentEncoding
 * and PercentDecode go byte by byte instead, in one pass that never looks at its own output again.
 */
#include "sitemap/urlescape.h"

#include "sitemap/textutil.h"

#include <array>

namespace sitemap {

namespace {

// What a byte of a path becomes in a URL: itself, an escape, or (in markup) an entity.
enum PathByte : unsigned char { kPathKeep, kPathPercent, kPathAmpersand, kPathApostrophe };

constexpr std::array<unsigned char, 256> BuildPathBytes(bool markup)
{
    std::array<unsigned char, 256> bytes{};
    // Starts from "encode" and then lists what is kept, so a byte nobody thought of gets encoded.
    // "%" is not listed: the path is taken as raw text, and "%20" in it becomes "%2520".
    bytes.fill(kPathPercent);
    for (int c = 'a'; c <= 'z'; ++c)
        bytes[c] = kPathKeep;
    for (int c = 'A'; c <= 'Z'; ++c)
        bytes[c] = kPathKeep;
    for (int c = '0'; c <= '9'; ++c)
        bytes[c] = kPathKeep;
    for (unsigned char c : std::string_view("-._~!$()*+,;=:@/"))
        bytes[c] = kPathKeep;
    bytes['&'] = markup ? kPathAmpersand : kPathKeep;
    bytes['\''] = markup ? kPathApostrophe : kPathKeep;
    return bytes;
}

constexpr std::array<unsigned char, 256> kPathBytes = BuildPathBytes(false);
constexpr std::array<unsigned char, 256> kMarkupPathBytes = BuildPathBytes(true);

// The entity of each byte that markup escapes; null for the others.
constexpr std::array<const char*, 256> BuildEntities(const char* apostrophe)
{
    // Entries not set below are null, which AppendEscaped reads as "keep"; passing null for
    // apostrophe keeps that one too.
    std::array<const char*, 256> entities{};
    entities['&'] = "&amp;";
    entities['<'] = "&lt;";
    entities['>'] = "&gt;";
    entities['"'] = "&quot;";
    entities['\''] = apostrophe;
    return entities;
}

constexpr std::array<const char*, 256> kXmlEntities = BuildEntities("&apos;");
constexpr std::array<const char*, 256> kHtmlEntities = BuildEntities("&#39;");
constexpr std::array<const char*, 256> kHtmlTextEntities = BuildEntities(nullptr);

void AppendEscaped(std::string& out, std::string_view text, const std::array<const char*, 256>& entities)
{
    std::size_t copied = 0;  // text before this is in out
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cast matters where char is signed: a byte from 0x80 would otherwise be a negative
        // index.
        const char* entity = entities[static_cast<unsigned char>(text[i])];
        if (!entity)
            continue;
        // For "a&b" this copies "a", adds the entity and sets copied to 2; the append after the
        // loop brings the "b".
        out.append(text.data() + copied, i - copied);
        out.append(entity);
        copied = i + 1;
    }
    out.append(text.data() + copied, text.size() - copied);
}

std::string Escaped(std::string_view text, const std::array<const char*, 256>& entities)
{
    std::string out;
    out.reserve(text.size() + 16);
    AppendEscaped(out, text, entities);
    return out;
}

}  // namespace

void AppendEncodedPath(std::string& out, std::string_view path, UrlMarkup markup)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The Plain table has no ampersand or apostrophe kind, so those two branches below are reached
    // for markup alone.
    const std::array<unsigned char, 256>& kinds = markup == UrlMarkup::Plain ? kPathBytes : kMarkupPathBytes;
    const auto* const bytes = reinterpret_cast<const unsigned char*>(path.data());
    std::size_t copied = 0;  // path before this is in out
    // The OR of eight kinds equals kPathKeep only if all eight do, which requires kPathKeep to
    // remain the enum's zero. The last bytes, fewer than eight, are looked up one at a time.
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Most of a path is kept as it is: eight bytes looked up at once, with no branch between.
        while (i + 8 <= path.size() &&
               (kinds[bytes[i]] | kinds[bytes[i + 1]] | kinds[bytes[i + 2]] | kinds[bytes[i + 3]] |
                kinds[bytes[i + 4]] | kinds[bytes[i + 5]] | kinds[bytes[i + 6]] | kinds[bytes[i + 7]]) == kPathKeep)
            i += 8;
        // The jumps of eight may land exactly on the end, where reading another byte would run
        // past the path.
        if (i == path.size())
            break;
        const unsigned char b = bytes[i];
        const unsigned char kind = kinds[b];
        if (kind == kPathKeep)
            continue;
        out.append(path.data() + copied, i - copied);
        copied = i + 1;
        if (kind == kPathPercent) {
            // A byte 0xC3 splits into 12 and 3 and gives "%C3".
            const char escape[3] = {'%', kHex[b >> 4], kHex[b & 15]};
            out.append(escape, 3);
        } else if (kind == kPathAmpersand) {
            out.append("&amp;");
        } else {
            out.append(markup == UrlMarkup::Xml ? "&apos;" : "&#39;");
        }
    }
    out.append(path.data() + copied, path.size() - copied);
}

std::string PercentEncodePath(std::string_view path)
{
    std::string out;
    out.reserve(path.size() + 8);
    AppendEncodedPath(out, path);
    return out;
}

void AppendHtmlEscaped(std::string& out, std::string_view text, bool keepApostrophes)
{
    AppendEscaped(out, text, keepApostrophes ? kHtmlTextEntities : kHtmlEntities);
}

std::string XmlEscape(std::string_view text)
{
    return Escaped(text, kXmlEntities);
}

std::string HtmlEscape(std::string_view text)
{
    return Escaped(text, kHtmlEntities);
}

std::string HtmlEscapeText(std::string_view text)
{
    return Escaped(text, kHtmlTextEntities);
}

namespace {

bool IsUnreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

constexpr char kUpperHex[] = "0123456789ABCDEF";

}  // namespace

std::string NormalisePercentEncoding(std::string_view path)
{
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        // Both digits must be there: a "%" followed by fewer than two, or by other characters,
        // falls through to the last branch and is copied as it is.
        if (c == '%' && i + 2 < path.size() && HexDigitValue(path[i + 1]) >= 0 && HexDigitValue(path[i + 2]) >= 0) {
            const unsigned char decoded =
                static_cast<unsigned char>(HexDigitValue(path[i + 1]) * 16 + HexDigitValue(path[i + 2]));
            // Other escapes stay escapes, since decoding them could change the URL's meaning:
            // "%2f" becomes "%2F" and not a slash that divides the path.
            if (IsUnreserved(decoded)) {
                out += static_cast<char>(decoded);
            } else {
                out += '%';
                out += kUpperHex[decoded >> 4];
                out += kUpperHex[decoded & 15];
            }
            i += 2;
        } else if (c <= 0x20 || c >= 0x7F) {
            // Written in the same upper-case form as above, so a raw byte 0xE9 and the escape
            // "%e9" both come out as "%E9".
            out += '%';
            out += kUpperHex[c >> 4];
            out += kUpperHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string PercentDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 && HexDigitValue(text[i + 2]) >= 0) {
            // A decoded byte is not looked at again: "%2541" gives "%41", not "A". Any byte can
            // result, including a zero or a slash that can no longer be told from a literal one.
            out += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace sitemap
