// Escaping of the texts the maps hold: percent-encoding of a path inside a URL, and the
// character entities of XML and HTML.
#pragma once

#include <string>
#include <string_view>

namespace sitemap {

// Percent-encodes (upper-case hex) every byte that is not an RFC 3986 path character:
// letters, digits, "-._~", "!$&'()*+,;=", ":@" and "/" stay; spaces, "%", "#", "?",
// backslashes, control bytes and every byte from 0x80 are encoded.
std::string PercentEncodePath(std::string_view path);

// How a URL is written into a map's markup.
enum class UrlMarkup {
    Plain,  // as PercentEncodePath gives it
    Xml,    // then XmlEscape
    Html,   // then HtmlEscape
};

// Appends PercentEncodePath(path), escaped for markup, in one pass over path and without
// memory of its own: only "&" and "'" are left to escape once the other marks are encoded.
void AppendEncodedPath(std::string& out, std::string_view path, UrlMarkup markup = UrlMarkup::Plain);

// Replaces & < > " ' by &amp; &lt; &gt; &quot; &apos;.
std::string XmlEscape(std::string_view text);

// Replaces & < > " ' by &amp; &lt; &gt; &quot; &#39; (HTML 4 has no &apos;).
std::string HtmlEscape(std::string_view text);

// Replaces & < > " by &amp; &lt; &gt; &quot;: text between tags (or in a quoted attribute)
// with its apostrophes as they are.
std::string HtmlEscapeText(std::string_view text);

// Appends HtmlEscape(text) (or, with keepApostrophes, HtmlEscapeText(text)); a run of bytes
// that need no escape is copied whole.
void AppendHtmlEscaped(std::string& out, std::string_view text, bool keepApostrophes = false);

// A URL's path (and query) spelled one way, so that two spellings of one URL compare equal:
// bytes that are no URL characters (blanks, controls, from 0x80) are percent-encoded, escapes
// get upper-case hex, and escapes of unreserved characters are decoded ("%7E" -> "~").
std::string NormalisePercentEncoding(std::string_view path);

// Every escape ("%" and two hex digits) replaced by its byte; a "%" that starts none stays.
std::string PercentDecode(std::string_view text);

}  // namespace sitemap
