/*
 * Checks that an address with a non-ASCII host gets the host's xn-- form while user, port and path
 * stay as they are, and that MakeRunValues applies this to the site's base address.
 */
#include "sitemap/idnahost.h"
#include "sitemap/run.h"

#include <gtest/gtest.h>

namespace sitemap {
namespace {

struct HostCase {
    const char* name;
    const char* url;
    const char* ascii;  // empty: no valid name
};

void PrintTo(const HostCase& c, std::ostream* os)
{
    *os << c.name;
}

class AsciiHost : public ::testing::TestWithParam<HostCase> {};

TEST_P(AsciiHost, Convert)
{
    // A refused host gives no value, which becomes the empty string that the table uses for it.
    EXPECT_EQ(WithAsciiHost(GetParam().url).value_or(""), GetParam().ascii);
}

// The literals are split after \xbc and \x9c because a hex escape takes in all hex digits that
// follow, and the next letter is a C.
INSTANTIATE_TEST_SUITE_P(
    Urls, AsciiHost,
    ::testing::Values(
        HostCase{"AsciiUntouched", "http://Example.COM:80/b%C3%BCcher/", "http://Example.COM:80/b%C3%BCcher/"},
        HostCase{"Umlaut", "https://b\xc3\xbc" "cher.example/", "https://xn--bcher-kva.example/"},
        HostCase{"PortAndUserKept", "http://me@b\xc3\xbc" "cher.example:8080/a", "http://me@xn--bcher-kva.example:8080/a"},
        HostCase{"UpperCaseFolded", "http://B\xc3\x9c" "CHER.example/", "http://xn--bcher-kva.example/"},
        HostCase{"Ipv6Untouched", "http://[2001:db8::1]:8080/", "http://[2001:db8::1]:8080/"},
        HostCase{"SymbolIsNoLetter", "http://snow\xe2\x98\x83man.example/", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AsciiHost, RunValuesCarryTheAsciiForm)
{
    // The missing scheme and the closing slash are added, and the path is percent-encoded while
    // the host is converted.
    EXPECT_EQ(MakeRunValues("/srv/site", "b\xc3\xbc" "cher.example/caf\xc3\xa9", 0).baseUrl,
              "http://xn--bcher-kva.example/caf%C3%A9/");
}

}  // namespace
}  // namespace sitemap
