/*
 * Checks two filters for text that comes from outside. withoutControlBytes keeps well-formed
 * printable UTF-8 byte for byte. It drops C0 and C1 controls, DEL, bidirectional embeddings,
 * overrides and isolates, the line and paragraph separators, and every byte that is not part of a
 * well-formed sequence. displayNameText drops controls and stray bytes before it counts, then
 * keeps at most the first 64 whole characters.
 */
#include "net/text_guard.h"

#include <gtest/gtest.h>

#include <string>

namespace chess::net {
namespace {

// One named case: the input and the exact bytes expected back.
struct GuardCase {
    const char* what;
    std::string in;
    std::string out;
};

TEST(TextGuard, KeepsTextAndDropsWhatATerminalWouldObey) {
    // The neighbours case fixes the removed ranges as U+202A to U+202E and U+2066 to U+2069:
    // U+2065, U+202F, U+206A and U+200F just outside them stay. A bad lead byte is dropped on its
    // own and decoding resumes at the next byte, which is why "\xC3(" keeps '(' and "\xC3\xC3\xA9"
    // keeps the é.
    const GuardCase cases[] = {
        // Names as players write them stay byte for byte.
        {"plain", "Alice", "Alice"},
        {"Latin letters", "Zo\u00EB \u0141ukasz", "Zo\u00EB \u0141ukasz"},
        {"CJK", "\u6771\u4EAC", "\u6771\u4EAC"},
        {"right-to-left letters", "\u05E9\u05DC\u05D5\u05DD", "\u05E9\u05DC\u05D5\u05DD"},
        {"four-byte emoji", "\U0001F600 GG", "\U0001F600 GG"},
        {"highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"the game's own dashes", "a \u2013 b\u2026", "a \u2013 b\u2026"},
        {"no-break space and soft hyphen", "a\u00A0b\u00ADc", "a\u00A0b\u00ADc"},
        {"empty", "", ""},

        // C0 controls and DEL.
        {"a forged line", "x\r\nzirn-chess: PASS forged", "xzirn-chess: PASS forged"},
        {"NUL inside", std::string("a\0b", 3), "ab"},
        {"tab, BEL, DEL", "a\tb\ac\x7F" "d", "abcd"},
        {"an escape sequence", "\x1B[2J\x1B]0;title\a", "[2J]0;title"},

        // C1 controls, written as UTF-8.
        {"C1 first and last", "a\u0080b\u009Fc", "abc"},
        {"CSI and NEL", "\u009B31m\u0085x", "31mx"},
        {"just past C1", "\u00A0", "\u00A0"},

        // Bidirectional embeddings, overrides and isolates; the marks stay.
        {"overrides", "a\u202Ab\u202Bc\u202Cd\u202De\u202Ef", "abcdef"},
        {"isolates", "a\u2066b\u2067c\u2068d\u2069e", "abcde"},
        {"neighbours of the ranges", "\u2029x\u2065\u202F\u206A\u200F", "x\u2065\u202F\u206A\u200F"},
        {"line and paragraph separators", "a\u2028b\u2029c", "abc"},

        // Bytes that are not well-formed UTF-8 go, the characters after them stay.
        {"a lone continuation byte", "a\x80" "b", "ab"},
        {"a lone lead byte", "a\xC3", "a"},
        {"a sequence cut short", "\xE6\x9D" "b", "b"},
        {"a lead byte before ASCII", "\xC3(", "("},
        {"overlong slash", "\xC0\xAF\xE0\x80\xAF", ""},
        {"overlong C1 hides nothing", "\xC1\x9B", ""},
        {"surrogate", "a\xED\xA0\x80" "b", "ab"},
        {"above U+10FFFF", "\xF4\x90\x80\x80\xF5\x80", ""},
        {"invalid bytes FE FF", "\xFE\xFFok", "ok"},
        {"a good letter after a bad one", "\xC3\xC3\xA9", "\u00E9"},
    };
    for (const GuardCase& c : cases) {
        // Each failure is labelled with its case name, since many inputs are unprintable.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(withoutControlBytes(c.in), c.out);
        EXPECT_EQ(withoutControlBytes(c.out), c.out);  // what it gives is left alone
    }
}

// Covers all 128 ASCII bytes in one string. Only 0x00 to 0x1F and 0x7F go, so the result is the 95
// bytes from space to '~'.
TEST(TextGuard, EveryAsciiControlGoesAndEveryPrintableByteStays) {
    std::string all, printable;
    for (int b = 0; b < 0x80; ++b) {
        all += static_cast<char>(b);
        if (b >= 0x20 && b != 0x7F) printable += static_cast<char>(b);
    }
    EXPECT_EQ(withoutControlBytes(all), printable);
}

// A display name keeps its first 64 characters, whole: the cut never falls inside a character,
// and what the guard drops does not count.
TEST(TextGuard, ADisplayNameIsCutAfterItsFirst64Characters) {
    // Repeats text n times to build names longer than the cut.
    const auto times = [](const std::string& text, int n) {
        std::string all;
        for (int i = 0; i < n; ++i) all += text;
        return all;
    };
    const std::string a63(63, 'a');
    // The cut is counted in characters, not bytes. a63 plus é keeps 65 bytes and a63 plus one
    // emoji keeps 67. In the stray-bytes case, 0x80 and 0xC3 vanish, 'b' becomes the 64th
    // character and 'c' is cut.
    const GuardCase cases[] = {
        {"a name", "Alice", "Alice"},
        {"64 letters", std::string(64, 'a'), std::string(64, 'a')},
        {"65 letters", std::string(65, 'a'), std::string(64, 'a')},
        {"70,000 letters", std::string(70000, 'n'), std::string(64, 'n')},
        {"a two-byte letter as the 64th", a63 + "\u00E9b", a63 + "\u00E9"},
        {"a four-byte emoji as the 64th", a63 + "\U0001F600\U0001F600", a63 + "\U0001F600"},
        {"a CJK name", times("\u6771", 100), times("\u6771", 64)},
        {"controls do not count", std::string(100, '\t') + "Bob\x7F", "Bob"},
        {"stray bytes do not count", a63 + "\x80\xC3" + "bc", a63 + "b"},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(displayNameText(c.in), c.out);
    }
}

}  // namespace
}  // namespace chess::net
