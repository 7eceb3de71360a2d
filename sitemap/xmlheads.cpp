/*
 * Holds the opening lines of the XML files as constant arrays and hands them out as spans, one
 * string per line and without line ends. The arrays last as long as the program, so a caller may
 * keep a span without copying it. Each head ends with its root element open, and whoever writes it
 * must close that element.
 */
#include "sitemap/xmlheads.h"

namespace sitemap {

namespace {

// The last two strings are one attribute value, a namespace and the address of its schema; the
// line break between them is the blank that separates the pair.
constexpr std::string_view kUrlset084[] = {
    R"(<?xml version="1.0" encoding="UTF-8"?>)",
    R"(<urlset xmlns="http://www.google.com/schemas/sitemap/0.84")",
    R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")",
    R"(xsi:schemaLocation="http://www.google.com/schemas/sitemap/0.84)",
    R"(http://www.google.com/schemas/sitemap/0.84/sitemap.xsd">)",
};

constexpr std::string_view kUrlset09[] = {
    R"(<?xml version="1.0" encoding="UTF-8"?>)",
    R"(<urlset xmlns="http://www.sitemaps.org/schemas/sitemap/0.9")",
    R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")",
    R"(xsi:schemaLocation="http://www.sitemaps.org/schemas/sitemap/0.9)",
    R"(http://www.sitemaps.org/schemas/sitemap/0.9/sitemap.xsd">)",
};

// One line longer than the other heads, so callers should go by the span's size.
constexpr std::string_view kUrlset09Xhtml[] = {
    R"(<?xml version="1.0" encoding="UTF-8"?>)",
    R"(<urlset xmlns="http://www.sitemaps.org/schemas/sitemap/0.9")",
    R"(xmlns:xhtml="http://www.w3.org/1999/xhtml")",
    R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")",
    R"(xsi:schemaLocation="http://www.sitemaps.org/schemas/sitemap/0.9)",
    R"(http://www.sitemaps.org/schemas/sitemap/0.9/sitemap.xsd">)",
};

constexpr std::string_view kIndex084[] = {
    R"(<?xml version="1.0" encoding="UTF-8"?>)",
    R"(<sitemapindex xmlns="http://www.google.com/schemas/sitemap/0.84")",
    R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")",
    R"(xsi:schemaLocation="http://www.google.com/schemas/sitemap/0.84)",
    R"(http://www.google.com/schemas/sitemap/0.84/siteindex.xsd">)",
};

constexpr std::string_view kIndex09[] = {
    R"(<?xml version="1.0" encoding="UTF-8"?>)",
    R"(<sitemapindex xmlns="http://www.sitemaps.org/schemas/sitemap/0.9")",
    R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")",
    R"(xsi:schemaLocation="http://www.sitemaps.org/schemas/sitemap/0.9)",
    R"(http://www.sitemaps.org/schemas/sitemap/0.9/siteindex.xsd">)",
};

}  // namespace

// Any protocol other than V09 gets the 0.84 head. Each span carries its own array's length, so the
// two heads need not stay equally long.
std::span<const std::string_view> UrlsetHead(Protocol protocol)
{
    return protocol == Protocol::V09 ? std::span<const std::string_view>(kUrlset09)
                                     : std::span<const std::string_view>(kUrlset084);
}

std::span<const std::string_view> UrlsetHeadWithXhtml()
{
    return kUrlset09Xhtml;
}

std::span<const std::string_view> SitemapIndexHead(Protocol protocol)
{
    return protocol == Protocol::V09 ? std::span<const std::string_view>(kIndex09)
                                     : std::span<const std::string_view>(kIndex084);
}

}  // namespace sitemap
