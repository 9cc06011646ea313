/*
 * Checks the parts of the code challenge: the SHA-256 digest against fixed digests, base64url
 * encoding and decoding, and the challenge for a known verifier. That challenge is the same string
 * the OIDC request test sends as its code challenge.
 */
#include "net/pkce.h"

#include <gtest/gtest.h>

#include <random>

#include "net/base64url.h"
#include "net/sha256.h"

namespace chess::net {
namespace {

// Renders the 32-byte digest as 64 lower-case hex characters, high nibble first, so byte 0xab
// gives "ab".
std::string hexDigest(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const std::uint8_t b : sha256(bytes)) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

TEST(Sha256, KnownDigests) {
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // One final block up to 55 remaining bytes, two from 56 on.
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
        {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
        {std::string(120, 'a'), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
    };
    // On failure the input size is printed rather than the input, since one input is a million
    // bytes long.
    for (const auto& c : cases) EXPECT_EQ(hexDigest(c.input), c.digest) << c.input.size() << " bytes";
}

TEST(Base64Url, Encode) {
    // Output carries no padding: one byte gives two characters, two bytes give three, three bytes
    // give four.
    EXPECT_EQ(base64UrlEncode(""), "");
    EXPECT_EQ(base64UrlEncode("A"), "QQ");
    EXPECT_EQ(base64UrlEncode("AB"), "QUI");
    EXPECT_EQ(base64UrlEncode("ABC"), "QUJD");
    // The bytes are chosen so the 6-bit groups hit 62 and 63, which this alphabet writes as '-'
    // and '_'. Here 0xFB 0xFF splits into 111110, 111111 and 1111 padded to 111100, which gives
    // "-_8".
    EXPECT_EQ(base64UrlEncode("\xFB\xFF"), "-_8");
    EXPECT_EQ(base64UrlEncode("\xFB\xEF\xBE"), "----");
    EXPECT_EQ(base64UrlEncode("\xFF\xFF\xFF"), "____");
}

// Any amount of padding after whole data is accepted. A single leftover character, as in Q, Q===
// or QUJDR, is refused because six bits cannot make a byte. Data after padding, '+', '/', spaces,
// newlines and non-alphabet bytes are refused too.
TEST(Base64Url, DecodeAcceptsAndRejects) {
    const struct {
        const char* text;
        std::optional<std::string> bytes;
    } cases[] = {
        {"", ""},
        {"=", ""},
        {"===", ""},
        {"QQ", "A"},
        {"QQ=", "A"},
        {"QQ==", "A"},
        {"QQ===", "A"},
        {"QR", "A"},  // leftover bits are not checked
        {"QUI", "AB"},
        {"QUJD", "ABC"},
        {"-_8", "\xFB\xFF"},
        {"Q", std::nullopt},
        {"Q===", std::nullopt},
        {"QUJDR", std::nullopt},
        {"QQ=A", std::nullopt},
        {"Q+I", std::nullopt},
        {"Q/I", std::nullopt},
        {"Q I", std::nullopt},
        {"QUI\n", std::nullopt},
        {"QU\xC3\xA9", std::nullopt},
    };
    // std::nullopt equals only std::nullopt, so a rejected case must really fail and not just
    // return empty bytes.
    for (const auto& c : cases) EXPECT_EQ(base64UrlDecode(c.text), c.bytes) << c.text;
}

TEST(Base64Url, RoundTrip) {
    // The fixed seed makes the random inputs the same on every run.
    std::mt19937 random(7);
    for (std::size_t length = 0; length < 70; ++length) {
        std::string bytes(length, '\0');
        for (char& b : bytes) b = static_cast<char>(random());
        const std::string text = base64UrlEncode(bytes);
        // The unpadded length is ceil(4n/3). For n = 1 this is (4 + 2) / 3 = 2, and for n = 3 it
        // is 14 / 3 = 4.
        EXPECT_EQ(text.size(), (4 * length + 2) / 3);
        EXPECT_EQ(base64UrlDecode(text), bytes);
    }
}

TEST(Pkce, ChallengeOfTheRfcExample) {
    EXPECT_EQ(pkceChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

}  // namespace
}  // namespace chess::net
