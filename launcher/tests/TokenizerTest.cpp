/*
 * Runs forEachToken on literal values and compares the tokens its sink received, the returned
 * status and the exact text printed to standard output. One parameterized test walks the table of
 * cases; two separate tests cover a sink that stops the walk and the context text in messages.
 * Tokens delivered before an error stay in the expected list, since the sink is called as the walk
 * proceeds.
 */
#include "Tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Calvetta {
namespace {

struct TokenCase {
    // Becomes the last part of the GoogleTest name, so it must be unique and hold just letters,
    // digits or underscores.
    const char* name;
    std::u16string value;
    std::vector<std::string> tokens;
    int32_t result;
    std::string output;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of dumping
// the struct's bytes.
void PrintTo(const TokenCase& c, std::ostream* os) {
    *os << c.name;
}

const char16_t* const kContext = u"processing ini vm_args";

class TokenizerTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenizerTest, SplitsValue) {
    const TokenCase& c = GetParam();
    std::vector<std::string> tokens;
    ::testing::internal::CaptureStdout();
    int32_t result = forEachToken(kContext, c.value.c_str(), [&](const char* token, int32_t length) {
        EXPECT_EQ(token[length], '\0');
        // Building the string from length, not up to the NUL, makes a NUL inside a token show up
        // as a mismatch.
        tokens.emplace_back(token, static_cast<size_t>(length));
        return 0;
    });
    // The capture ends before the comparisons so that their failure messages reach the real
    // standard output.
    std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(tokens, c.tokens);
    EXPECT_EQ(output, c.output);
}

const std::string kNonAsciiE =
    "Non-UTF8 character '\xC3\xA9' encountered while processing ini vm_args! Exiting...\n";

// Quotes vanish without splitting: a"b c"d gives the one token ab cd, and "" alone gives none. A
// token is delivered once it is complete, so caf followed by U+00E9 yields no token before -2. The
// first fault met picks the message: an open quote followed by U+00E9 reports the character.
// U+1F600 takes two UTF-16 units but is printed as its four UTF-8 bytes; DC00 alone is printed as
// U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Cases, TokenizerTest,
    ::testing::Values(
        TokenCase{"QuotedSpaceAndSeparatorRun", u"-Xmx2G   -Dapp.mode=\"fast start\"",
                  {"-Xmx2G", "-Dapp.mode=fast start"}, 0, ""},
        TokenCase{"QuotesJoinWord", u"a\"b c\"d", {"ab cd"}, 0, ""},
        TokenCase{"TwoQuotesAlone", u"\"\"", {}, 0, ""},
        TokenCase{"EmptyQuotesBetweenSeparators", u"x \"\" y", {"x", "y"}, 0, ""},
        TokenCase{"EmptyValue", u"", {}, 0, ""},
        TokenCase{"OnlySeparators", u" \t\r\n ", {}, 0, ""},
        TokenCase{"LastTokenWithoutSeparator", u"one two", {"one", "two"}, 0, ""},
        TokenCase{"LinesAndCrLf", u"-Da=1\r\n-Db=2\n\n-Dc=3\r\n", {"-Da=1", "-Db=2", "-Dc=3"}, 0,
                  ""},
        TokenCase{"TabSeparates", u"a\tb", {"a", "b"}, 0, ""},
        TokenCase{"QuotedSeparatorsKept", u"\"a\tb\r\nc\"", {"a\tb\r\nc"}, 0, ""},
        TokenCase{"BackslashIsOrdinary", u"D:\\Program Files\\x", {"D:\\Program", "Files\\x"}, 0,
                  ""},
        TokenCase{"QuotedBackslashes", u"\"D:\\Program Files\\x\"", {"D:\\Program Files\\x"}, 0,
                  ""},
        TokenCase{"BackslashDoesNotEscapeQuote", u"a\\\"b c\"", {"a\\b c"}, 0, ""},
        TokenCase{"UnclosedQuoteAfterToken", u"x \"abc", {"x"}, -2,
                  "Unclosed quote while processing ini vm_args! Exiting...\n"},
        TokenCase{"NonAsciiOutsideQuotes", u"caf\u00e9", {}, -2, kNonAsciiE},
        TokenCase{"NonAsciiInsideQuotesAfterTokens", u"a b \"x\u00e9\"", {"a", "b"}, -2,
                  kNonAsciiE},
        TokenCase{"NonAsciiBeforeUnclosedQuote", u"\"\u00e9", {}, -2, kNonAsciiE},
        TokenCase{"SurrogatePairShownAsOneCharacter", u"a \U0001F600", {"a"}, -2,
                  "Non-UTF8 character '\xF0\x9F\x98\x80' encountered while processing ini "
                  "vm_args! Exiting...\n"},
        TokenCase{"LoneSurrogateShownAsReplacement", std::u16string(u"a ") + char16_t(0xDC00),
                  {"a"}, -2,
                  "Non-UTF8 character '\xEF\xBF\xBD' encountered while processing ini vm_args! "
                  "Exiting...\n"},
        TokenCase{"ReplacementCharacterOfInvalidUtf8", u"ok \ufffd", {"ok"}, -2,
                  "Non-UTF8 character '\xEF\xBF\xBD' encountered while processing ini vm_args! "
                  "Exiting...\n"}),
    [](const ::testing::TestParamInfo<TokenCase>& info) { return std::string(info.param.name); });

TEST(TokenizerSink, NonZeroStatusStopsWalkAndIsReturned) {
    std::vector<std::string> tokens;
    // The sink returns 0 for a and 17 for b, so the walk ends before c and does not reach the open
    // quote, which would have given -2.
    int32_t result = forEachToken(u"processing ini classpath", u"a b c \"unclosed",
                                  [&](const char* token, int32_t length) {
                                      tokens.emplace_back(token, static_cast<size_t>(length));
                                      return tokens.size() == 2 ? 17 : 0;
                                  });
    EXPECT_EQ(result, 17);
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "b"}));
}

TEST(TokenizerSink, ContextAppearsInMessages) {
    ::testing::internal::CaptureStdout();
    int32_t result = forEachToken(u"processing entry args", u"\"", [](const char*, int32_t) {
        return 0;
    });
    EXPECT_EQ(result, -2);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Unclosed quote while processing entry args! Exiting...\n");
}

}  // namespace
}  // namespace Calvetta
