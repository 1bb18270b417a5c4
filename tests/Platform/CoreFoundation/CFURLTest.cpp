// CFURLTest.cpp: URL strings: what is legal, how they come apart, and resolution.

#include <CoreFoundation/CFURL.h>

#include "Text.h"

#include <gtest/gtest.h>

namespace {

using test::kNone;
using test::makeText;
using test::takeText;
using test::textOf;
using URL = cf::Ref<CFURLRef>;

URL makeURL(const std::string& text, const URL& base = nullptr) {
    return cf::adopt(CFURLCreateWithString(nullptr, makeText(text).get(), base.get()));
}

std::string absolute(const URL& url) {
    return textOf(CFURLGetString(cf::adopt(CFURLCopyAbsoluteURL(url.get())).get()));
}

URL makeAbsolute(const std::string& text, const URL& base, bool lenient) {
    return cf::adopt(CFURLCreateAbsoluteURLWithBytes(
        nullptr, reinterpret_cast<const UInt8*>(text.data()), CFIndex(text.size()),
        kCFStringEncodingUTF8, base.get(), lenient));
}

// RFC 3986, section 5.4: all examples, with the base given there.
constexpr struct {
    const char* reference;
    const char* target;
} kExamples[] = {
    {"g:h", "g:h"},
    {"g", "http://a/b/c/g"},
    {"./g", "http://a/b/c/g"},
    {"g/", "http://a/b/c/g/"},
    {"/g", "http://a/g"},
    {"//g", "http://g"},
    {"?y", "http://a/b/c/d;p?y"},
    {"g?y", "http://a/b/c/g?y"},
    {"#s", "http://a/b/c/d;p?q#s"},
    {"g#s", "http://a/b/c/g#s"},
    {"g?y#s", "http://a/b/c/g?y#s"},
    {";x", "http://a/b/c/;x"},
    {"g;x", "http://a/b/c/g;x"},
    {"g;x?y#s", "http://a/b/c/g;x?y#s"},
    {"", "http://a/b/c/d;p?q"},
    {".", "http://a/b/c/"},
    {"./", "http://a/b/c/"},
    {"..", "http://a/b/"},
    {"../", "http://a/b/"},
    {"../g", "http://a/b/g"},
    {"../..", "http://a/"},
    {"../../", "http://a/"},
    {"../../g", "http://a/g"},
    {"../../../g", "http://a/g"},
    {"../../../../g", "http://a/g"},
    {"/./g", "http://a/g"},
    {"/../g", "http://a/g"},
    {"g.", "http://a/b/c/g."},
    {".g", "http://a/b/c/.g"},
    {"g..", "http://a/b/c/g.."},
    {"..g", "http://a/b/c/..g"},
    {"./../g", "http://a/b/g"},
    {"./g/.", "http://a/b/c/g/"},
    {"g/./h", "http://a/b/c/g/h"},
    {"g/../h", "http://a/b/c/h"},
    {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
    {"g;x=1/../y", "http://a/b/c/y"},
    {"g?y/./x", "http://a/b/c/g?y/./x"},
    {"g?y/../x", "http://a/b/c/g?y/../x"},
    {"g#s/./x", "http://a/b/c/g#s/./x"},
    {"g#s/../x", "http://a/b/c/g#s/../x"},
    {"http:g", "http:g"},
};

TEST(CFURL, ResolvesTheStandardsExamples) {
    const URL base = makeURL("http://a/b/c/d;p?q");
    for (const auto& [reference, target] : kExamples) {
        EXPECT_EQ(absolute(makeURL(reference, base)), target) << reference;
        EXPECT_EQ(textOf(CFURLGetString(makeAbsolute(reference, base, false).get())), target)
            << reference;
    }
}

TEST(CFURL, CompatibilityModeTakesARepeatedSchemeAsRelative) {
    const URL base = makeURL("http://a/b/c/d;p?q");
    EXPECT_EQ(textOf(CFURLGetString(makeAbsolute("http:g", base, true).get())), "http://a/b/c/g");
    EXPECT_EQ(textOf(CFURLGetString(makeAbsolute("HTTP:?y", base, true).get())),
              "http://a/b/c/d;p?y");
    EXPECT_EQ(textOf(CFURLGetString(makeAbsolute("ftp:g", base, true).get())), "ftp:g");
}

TEST(CFURL, ResolvesThroughSeveralBasesAndOddOnes) {
    const struct {
        const char* what;
        const char* outer;
        const char* inner;
        const char* reference;
        const char* target;
    } cases[] = {
        {"two bases", "http://h/a/b/", "c/d", "../e", "http://h/a/b/e"},
        {"base without a path", "http://h", "", "g", "http://h/g"},
        {"base without a scheme", "x/y", "z", "w", "x/w"},
        {"result that would read as a host", "file:/a/", "", ".//b", "file:/a//b"},
        {"root that would read as a host", "scheme:/a", "", "/.//b", "scheme:/.//b"},
        {"result that would read as a scheme", "x", "", "./a:b", "./a:b"},
        {"base that cannot be decomposed", "mailto:a@b", "", "?q", "mailto:a@b?q"},
    };
    for (const auto& [what, outer, inner, reference, target] : cases) {
        const URL url = makeURL(reference, makeURL(inner, makeURL(outer)));
        EXPECT_EQ(absolute(url), target) << what;
    }
}

TEST(CFURL, AcceptsOnlyLegalStrings) {
    const struct {
        const char* text;
        bool isLegal;
    } cases[] = {
        {"http://user:pw@host:80/a/b;c?d#e", true},
        {"mailto:someone@example.org", true},
        {"urn:isbn:0451450523", true},
        {"http://[2001:db8::7]:8080/", true},
        {"a%20b", true},
        {"", true},
        {"#", true},
        {"?", true},
        {"a b", false},
        {"a%2", false},
        {"a%zz", false},
        {"%", false},
        {"http://h/a[1]", false},
        {"http://[::1/", false},
        {"a\"b", false},
        {"a<b>", false},
        {"a#b#c", false},
        {"a\\b", false},
        {"a^b", false},
        {"a{b}", false},
        {"a|b", false},
        {"a\nb", false},
        {"1a:b", false},
        {":a", false},
        {"caf\xC3\xA9", false},
    };
    for (const auto& [text, isLegal] : cases)
        EXPECT_EQ(bool(makeURL(text)), isLegal) << text;
}

struct Components {
    const char* scheme;
    const char* location;
    const char* user;
    const char* password;
    const char* host;
    SInt32 port;
    const char* path;
    const char* parameters;
    const char* query;
    const char* fragment;
    const char* specifier;
};

void expectComponents(const URL& url, const Components& expected) {
    const CFStringRef all = CFSTR("");
    EXPECT_EQ(takeText(CFURLCopyScheme(url.get())), expected.scheme);
    EXPECT_EQ(takeText(CFURLCopyNetLocation(url.get())), expected.location);
    EXPECT_EQ(takeText(CFURLCopyUserName(url.get())), expected.user);
    EXPECT_EQ(takeText(CFURLCopyPassword(url.get())), expected.password);
    EXPECT_EQ(takeText(CFURLCopyHostName(url.get())), expected.host);
    EXPECT_EQ(CFURLGetPortNumber(url.get()), expected.port);
    EXPECT_EQ(takeText(CFURLCopyPath(url.get())), expected.path);
    EXPECT_EQ(takeText(CFURLCopyParameterString(url.get(), all)), expected.parameters);
    EXPECT_EQ(takeText(CFURLCopyQueryString(url.get(), all)), expected.query);
    EXPECT_EQ(takeText(CFURLCopyFragment(url.get(), all)), expected.fragment);
    EXPECT_EQ(takeText(CFURLCopyResourceSpecifier(url.get())), expected.specifier);
}

TEST(CFURL, ComesApart) {
    const struct {
        const char* text;
        Components expected;
    } cases[] = {
        {"scheme://us%65r:p%40ss@host:1/path/file.html;pa%20r?qu%20ery#frag",
         {"scheme", "us%65r:p%40ss@host:1", "user", "p@ss", "host", 1, "/path/file.html", "pa r",
          "qu ery", "frag", ";pa%20r?qu%20ery#frag"}},
        {"http://[::1]:8080",
         {"http", "[::1]:8080", kNone, kNone, "::1", 8080, "", kNone, kNone, kNone, kNone}},
        {"http://[::1]/",
         {"http", "[::1]", kNone, kNone, "::1", -1, "/", kNone, kNone, kNone, kNone}},
        {"http://h:99999999999/?",
         {"http", "h:99999999999", kNone, kNone, "h", -1, "/", kNone, "", kNone, "?"}},
        {"file:///a;b/c;d",
         {"file", kNone, kNone, kNone, kNone, -1, "/a;b/c;d", kNone, kNone, kNone, kNone}},
        {"mailto:a@b?c#d",
         {"mailto", kNone, kNone, kNone, kNone, -1, kNone, kNone, kNone, "d", "a@b?c#d"}},
        {"a/b?c", {kNone, kNone, kNone, kNone, kNone, -1, "a/b", kNone, "c", kNone, "?c"}},
        {"//h/p", {kNone, "h", kNone, kNone, "h", -1, "/p", kNone, kNone, kNone, kNone}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        expectComponents(makeURL(text), expected);
    }
}

TEST(CFURL, TakesSchemeAndLocationButNotThePathFromItsBase) {
    const URL url = makeURL("c?d", makeURL("x", makeURL("http://u@h:8/a/b#f")));
    expectComponents(url, {"http", "u@h:8", "u", kNone, "h", 8, "c", kNone, "d", kNone, "?d"});
}

TEST(CFURL, StrictPathTellsOfTheSlash) {
    Boolean isAbsolute = false;
    EXPECT_EQ(takeText(CFURLCopyStrictPath(makeURL("http://h/a/b").get(), &isAbsolute)), "a/b");
    EXPECT_TRUE(isAbsolute);
    EXPECT_EQ(takeText(CFURLCopyStrictPath(makeURL("a/b").get(), &isAbsolute)), "a/b");
    EXPECT_FALSE(isAbsolute);
    EXPECT_EQ(takeText(CFURLCopyStrictPath(makeURL("mailto:a").get(), nullptr)), kNone);
}

struct ByteRange {
    CFURLComponentType component;
    CFRange range;
    CFRange including;
};

void expectRanges(const URL& url, const ByteRange (&expected)[12]) {
    for (const auto& [component, range, including] : expected) {
        CFRange found;
        const CFRange own = CFURLGetByteRangeForComponent(url.get(), component, &found);
        EXPECT_EQ(own.location, range.location) << component;
        EXPECT_EQ(own.length, range.length) << component;
        EXPECT_EQ(found.location, including.location) << component;
        EXPECT_EQ(found.length, including.length) << component;
    }
}

TEST(CFURL, ByteRangesIncludeTheMarksAround) {
    expectRanges(makeURL("http://host.domain.x/folder/"),
                 {{kCFURLComponentScheme, {0, 4}, {0, 7}},
                  {kCFURLComponentNetLocation, {7, 13}, {4, 16}},
                  {kCFURLComponentPath, {20, 8}, {20, 8}},
                  {kCFURLComponentResourceSpecifier, {-1, 0}, {28, 0}},
                  {kCFURLComponentUser, {-1, 0}, {7, 0}},
                  {kCFURLComponentPassword, {-1, 0}, {7, 0}},
                  {kCFURLComponentUserInfo, {-1, 0}, {7, 0}},
                  {kCFURLComponentHost, {7, 13}, {4, 16}},
                  {kCFURLComponentPort, {-1, 0}, {20, 0}},
                  {kCFURLComponentParameterString, {-1, 0}, {28, 0}},
                  {kCFURLComponentQuery, {-1, 0}, {28, 0}},
                  {kCFURLComponentFragment, {-1, 0}, {28, 0}}});
    expectRanges(makeURL("./relPath/file.html#fragment"),
                 {{kCFURLComponentScheme, {-1, 0}, {0, 0}},
                  {kCFURLComponentNetLocation, {-1, 0}, {0, 0}},
                  {kCFURLComponentPath, {0, 19}, {0, 20}},
                  {kCFURLComponentResourceSpecifier, {20, 8}, {19, 9}},
                  {kCFURLComponentUser, {-1, 0}, {0, 0}},
                  {kCFURLComponentPassword, {-1, 0}, {0, 0}},
                  {kCFURLComponentUserInfo, {-1, 0}, {0, 0}},
                  {kCFURLComponentHost, {-1, 0}, {0, 0}},
                  {kCFURLComponentPort, {-1, 0}, {0, 0}},
                  {kCFURLComponentParameterString, {-1, 0}, {19, 0}},
                  {kCFURLComponentQuery, {-1, 0}, {19, 0}},
                  {kCFURLComponentFragment, {20, 8}, {19, 9}}});
    expectRanges(makeURL("scheme://user:pass@host:1/path/path2/file.html;params?query#fragment"),
                 {{kCFURLComponentScheme, {0, 6}, {0, 9}},
                  {kCFURLComponentNetLocation, {9, 16}, {6, 19}},
                  {kCFURLComponentPath, {25, 21}, {25, 22}},
                  {kCFURLComponentResourceSpecifier, {47, 21}, {46, 22}},
                  {kCFURLComponentUser, {9, 4}, {6, 8}},
                  {kCFURLComponentPassword, {14, 4}, {13, 6}},
                  {kCFURLComponentUserInfo, {9, 9}, {6, 13}},
                  {kCFURLComponentHost, {19, 4}, {18, 6}},
                  {kCFURLComponentPort, {24, 1}, {23, 2}},
                  {kCFURLComponentParameterString, {47, 6}, {46, 8}},
                  {kCFURLComponentQuery, {54, 5}, {53, 7}},
                  {kCFURLComponentFragment, {60, 8}, {59, 9}}});
}

TEST(CFURL, GivesItsBytes) {
    const URL url = makeURL("http://h/a");
    UInt8 buffer[10];
    EXPECT_EQ(CFURLGetBytes(url.get(), nullptr, 0), 10);
    EXPECT_EQ(CFURLGetBytes(url.get(), buffer, 9), -1);
    ASSERT_EQ(CFURLGetBytes(url.get(), buffer, 10), 10);
    EXPECT_EQ(std::string(buffer, buffer + 10), "http://h/a");
    const auto data = cf::adopt(CFURLCreateData(nullptr, url.get(), kCFStringEncodingUTF16BE, 1));
    ASSERT_EQ(CFDataGetLength(data.get()), 20);
    EXPECT_EQ(CFDataGetBytePtr(data.get())[1], 'h');
}

TEST(CFURL, BytesInAnEncodingAreEscapedInIt) {
    const UInt8 latin[] = {'c', 'a', 'f', 0xE9, '%', 'E', '9'};
    const URL url = cf::adopt(
        CFURLCreateWithBytes(nullptr, latin, sizeof latin, kCFStringEncodingISOLatin1, nullptr));
    EXPECT_EQ(textOf(CFURLGetString(url.get())), "caf%E9%E9");
    EXPECT_EQ(takeText(CFURLCopyLastPathComponent(url.get())), "caf\xC3\xA9\xC3\xA9");
    EXPECT_EQ(CFURLCreateWithBytes(nullptr, latin, sizeof latin, kCFStringEncodingUTF8, nullptr),
              nullptr)
        << "malformed UTF-8";
    EXPECT_EQ(CFURLCreateWithBytes(nullptr, nullptr, 3, kCFStringEncodingUTF8, nullptr), nullptr);
    EXPECT_EQ(CFURLCreateWithBytes(nullptr, latin, -1, kCFStringEncodingUTF8, nullptr), nullptr);
}

TEST(CFURL, EqualityIsOfStringsAndBases) {
    const URL base = makeURL("http://h/");
    const struct {
        const char* what;
        URL other;
        bool equal;
    } cases[] = {
        {"same", makeURL("a", makeURL("http://h/")), true},
        {"other base", makeURL("a", makeURL("http://i/")), false},
        {"no base", makeURL("a"), false},
        {"resolved", makeURL("http://h/a"), false},
    };
    const URL url = makeURL("a", base);
    for (const auto& [what, other, equal] : cases) {
        EXPECT_EQ(bool(CFEqual(url.get(), other.get())), equal) << what;
        if (equal)
            EXPECT_EQ(CFHash(url.get()), CFHash(other.get())) << what;
    }
    EXPECT_EQ(CFURLGetBaseURL(url.get()), base.get());
    EXPECT_EQ(takeText(CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%@"), url.get())),
              "a -- http://h/");
}

} // namespace
