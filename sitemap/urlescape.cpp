#include "sitemap/urlescape.h"

#include "sitemap/textutil.h"

#include <array>

namespace sitemap {

namespace {

constexpr std::array<bool, 256> BuildPathChars()
{
    std::array<bool, 256> keep{};
    for (int c = 'a'; c <= 'z'; ++c)
        keep[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c)
        keep[c] = true;
    for (int c = '0'; c <= '9'; ++c)
        keep[c] = true;
    for (unsigned char c : std::string_view("-._~!$&'()*+,;=:@/"))
        keep[c] = true;
    return keep;
}

constexpr std::array<bool, 256> kPathChars = BuildPathChars();

std::string EscapeMarkup(std::string_view text, std::string_view apostrophe)
{
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += apostrophe; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string PercentEncodePath(std::string_view path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size() + 8);
    for (char c : path) {
        const auto b = static_cast<unsigned char>(c);
        if (kPathChars[b]) {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

std::string XmlEscape(std::string_view text)
{
    return EscapeMarkup(text, "&apos;");
}

std::string HtmlEscape(std::string_view text)
{
    return EscapeMarkup(text, "&#39;");
}

std::string HtmlEscapeText(std::string_view text)
{
    return EscapeMarkup(text, "'");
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
        if (c == '%' && i + 2 < path.size() && HexDigitValue(path[i + 1]) >= 0 && HexDigitValue(path[i + 2]) >= 0) {
            const unsigned char decoded =
                static_cast<unsigned char>(HexDigitValue(path[i + 1]) * 16 + HexDigitValue(path[i + 2]));
            if (IsUnreserved(decoded)) {
                out += static_cast<char>(decoded);
            } else {
                out += '%';
                out += kUpperHex[decoded >> 4];
                out += kUpperHex[decoded & 15];
            }
            i += 2;
        } else if (c <= 0x20 || c >= 0x7F) {
            out += '%';
            out += kUpperHex[c >> 4];
            out += kUpperHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace sitemap
