#include "sitemap/pdftitle.h"

#include "sitemap/textutil.h"

#include "sitemap/htmltext.h"
#include "sitemap/pageencoding.h"
#include "sitemap/pdfdocument.h"
#include "sysio/fileio.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace sitemap {

namespace {

using pdf::Object;

constexpr char32_t kReplacement = 0xFFFD;

// PDFDocEncoding where it is not Latin-1: 0x18 to 0x1F, and 0x80 to 0xA0.
constexpr std::array<char16_t, 8> kDocLow = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
constexpr std::array<char16_t, 33> kDocHigh = {
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
    0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
    0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0xFFFD, 0x20AC};

char32_t DocEncodingCharacter(unsigned char b)
{
    if (b >= 0x18 && b <= 0x1F)
        return kDocLow[b - 0x18];
    if (b >= 0x80 && b <= 0xA0)
        return kDocHigh[b - 0x80];
    return b == 0x7F || b == 0xAD ? kReplacement : b;
}

// Unicode text may mark its language between two ESC characters: the mark is no text.
std::string WithoutLanguageMarks(std::string_view utf8)
{
    std::string out;
    bool inMark = false;
    for (const char c : utf8)
        if (c == '\x1B')
            inMark = !inMark;
        else if (!inMark)
            out += c;
    return out;
}

// A text string's bytes in UTF-8: UTF-16BE or UTF-8 after their byte-order mark, else
// PDFDocEncoding.
std::string TextStringUtf8(std::string_view bytes)
{
    if (bytes.starts_with("\xFE\xFF")) {
        // A last odd byte is no code unit: it is dropped.
        const std::string_view units = bytes.substr(2, (bytes.size() - 2) & ~std::size_t{1});
        std::string decoded;
        Utf16Decoder(true).Decode(units, true, decoded);
        return WithoutLanguageMarks(decoded);
    }
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return WithoutLanguageMarks(ToUtf8(bytes.substr(3), "UTF-8"));
    std::string out;
    for (const char c : bytes)
        AppendUtf8(out, DocEncodingCharacter(static_cast<unsigned char>(c)));
    return out;
}

// The UTF-8 title as shown: control characters and line separators read as blanks, each
// run of blanks as one, none at either end.
std::string Shown(std::string_view text)
{
    std::string out;
    bool blank = false;
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; };
        std::size_t length = 0;  // of a blank
        if (byte(at) <= 0x20 || byte(at) == 0x7F)
            length = 1;
        else if (byte(at) == 0xC2 && byte(at + 1) >= 0x80 && byte(at + 1) <= 0x9F)
            length = 2;  // U+0080 to U+009F
        else if (byte(at) == 0xE2 && byte(at + 1) == 0x80 && (byte(at + 2) == 0xA8 || byte(at + 2) == 0xA9))
            length = 3;  // U+2028, U+2029
        if (length > 0) {
            blank = !out.empty();
            at += length;
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += text[at++];
    }
    return out;
}

// The text of the first rdf:li in the first dc:title of an XMP packet, its references read.
std::string XmpTitle(std::string_view xmp)
{
    const std::size_t title = xmp.find("<dc:title");
    const std::size_t end = xmp.find("</dc:title>", title);
    std::size_t item = xmp.find("<rdf:li", title);
    while (item < end && pdf::IsRegularCharacter(xmp[item + 7]))
        item = xmp.find("<rdf:li", item + 7);  // "<rdf:list" is no item
    const std::size_t open = xmp.find('>', item);
    const std::size_t close = xmp.find("</rdf:li>", open);
    if (title == std::string_view::npos || end == std::string_view::npos || item >= end || close >= end ||
        xmp[open - 1] == '/')
        return {};
    return Shown(DecodeCharacterReferences(ToUtf8(xmp.substr(open + 1, close - open - 1), "UTF-8")));
}

std::string InfoTitle(pdf::Document& document)
{
    const Object* info = document.Trailer("Info");
    if (!info)
        return {};
    const Object dictionary = document.Resolve(*info);
    const Object* title = dictionary.Get("Title");
    const Object text = title ? document.Resolve(*title) : Object{};
    return text.Is(Object::Kind::String) ? Shown(TextStringUtf8(text.text)) : std::string();
}

std::string MetadataTitle(pdf::Document& document)
{
    const Object* root = document.Trailer("Root");
    const Object catalog = root ? document.Resolve(*root) : Object{};
    const Object* metadata = catalog.Get("Metadata");
    if (!metadata || !metadata->Is(Object::Kind::Reference))
        return {};
    const pdf::Indirect stream = document.Fetch(metadata->number);
    return stream.stream ? XmpTitle(*stream.stream) : std::string();
}

}  // namespace

std::string PdfTitle(const std::string& path)
{
    // One path lookup, as for a page: the search listed the file.
    const sysio::RegularFile file = sysio::OpenRegularFile(path, sysio::LookFirst::No);
    if (!file)
        return {};
    pdf::Document document(file.fd.get(), file.size, path);
    // An encrypted document's strings are enciphered.
    if (!document.IsPdf() || document.Trailer("Encrypt"))
        return {};
    std::string title = InfoTitle(document);
    return title.empty() ? MetadataTitle(document) : title;
}

}  // namespace sitemap
