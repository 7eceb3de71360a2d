// Checks shared by the tests of the map options: reading gzip files back and validating
// a sitemap index against the protocol's schema.
#pragma once

#include "sitemaptestsupport.h"

#include <zlib.h>

namespace sitemap::testing {

// The text inside a gzip file; fails the test when the file is no whole gzip stream.
inline std::string Gunzip(const std::string& path)
{
    const std::string packed = ReadFile(path);
    z_stream z{};
    EXPECT_EQ(::inflateInit2(&z, 15 + 16), Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    std::string text;
    int status = Z_OK;
    while (status == Z_OK) {
        char buffer[16 * 1024];
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = ::inflate(&z, Z_NO_FLUSH);
        text.append(buffer, sizeof buffer - z.avail_out);
    }
    EXPECT_EQ(status, Z_STREAM_END) << path << " is not a whole gzip stream";
    EXPECT_EQ(z.avail_in, 0u) << path << " has bytes after its gzip stream";
    ::inflateEnd(&z);
    return text;
}

// Validates an index (or, with schemaName "sitemap-0.9.xsd", a map) against the 0.9 schema;
// a 0.84 file is moved to the 0.9 namespace first, as the two differ only there.
#define EXPECT_VALID_AGAINST(path, schemaName)                                                      \
    do {                                                                                            \
        const std::string schema = std::string(BRINDLE_SCHEMAS) + "/" + (schemaName);               \
        if (!std::filesystem::exists(schema)) {                                                     \
            FAIL() << "no schema at " << schema;                                                    \
        }                                                                                           \
        EXPECT_TRUE(::sitemap::testing::IsValidAgainst(path, schema));                              \
    } while (false)

inline ::testing::AssertionResult IsValidAgainst(const std::string& path, const std::string& schema)
{
    if (!HaveXmllint())
        return ::testing::AssertionFailure() << "xmllint is missing: install libxml2-utils";
    std::string text = ReadFile(path);
    ReplaceAll(text, "http://www.google.com/schemas/sitemap/0.84/siteindex.xsd",
               "http://www.sitemaps.org/schemas/sitemap/0.9/siteindex.xsd");
    ReplaceAll(text, "http://www.google.com/schemas/sitemap/0.84/sitemap.xsd",
               "http://www.sitemaps.org/schemas/sitemap/0.9/sitemap.xsd");
    ReplaceAll(text, "http://www.google.com/schemas/sitemap/0.84", "http://www.sitemaps.org/schemas/sitemap/0.9");
    const std::string copy = path + ".checked.xml";
    WriteFile(copy, text);
    const auto r = RunCommand(std::string(BRINDLE_XMLLINT) + " --noout --nonet --schema " + Quoted(schema) + " " +
                              Quoted(copy));
    std::remove(copy.c_str());
    if (r.status == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << " does not validate against " << schema << ":\n" << r.output;
}

}  // namespace sitemap::testing
