// The network JSON reader against Python's json module, on generated documents of the shapes
// the game reads (objects of scalars, objects, arrays of objects and arrays of strings) and on
// single-byte changes of them. An escaped surrogate without its other half reads as U+FFFD on
// both sides (json_canonical.py says how).
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "net/json.h"
#include "tests/support/python3.h"
#include "tests/support/temp_dir.h"

namespace chess::net {
namespace {

// Writes two lower-case hex digits per byte, high nibble first, so keys and strings compare
// exactly whatever bytes they hold; "A\n" gives "410a".
std::string hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        out += kDigits[static_cast<unsigned char>(c) >> 4];
        out += kDigits[static_cast<unsigned char>(c) & 15];
    }
    return out;
}

// The same canonical form as json_canonical.py, from the flat reader and its nested texts.
std::string canonical(const JsonObject& object);

std::string canonicalNested(const std::string& text) {
    // A nested field holds its raw source text, so it is parsed again here: text starting with '{'
    // is an object.
    if (text[0] == '{') return canonical(*parseJsonObject(text, nullptr));
    std::string out = "[";
    // An array is tried as an array of objects first and then as an array of strings; an empty
    // array reads as objects and gives "[]".
    if (const auto objects = parseJsonObjectArray(text, nullptr)) {
        for (const JsonObject& o : *objects) {
            if (out.size() > 1) out += ',';
            out += canonical(o);
        }
    } else if (const auto strings = parseJsonStringArray(text, nullptr)) {
        for (const std::string& s : *strings) {
            if (out.size() > 1) out += ',';
            out += 's';
            out += hex(s);
        }
    } else {
        // Any other array, such as one of numbers, gives this fixed text, which cannot match a
        // canonical line.
        return "unreadable array";
    }
    return out + "]";
}

// Each field becomes its hex key, a colon and a tagged value: s and the hex of the decoded text, n
// and the number as written, t or f, z for null, or the nested form; {"a":1} gives {61:n1}.
std::string canonical(const JsonObject& object) {
    std::string out = "{";
    for (const auto& [key, field] : object) {
        if (out.size() > 1) out += ",";
        out += hex(key);
        out += ':';
        switch (field.kind) {
            case JsonKind::String: out += 's', out += hex(field.text); break;
            case JsonKind::Number: out += 'n', out += field.text; break;
            case JsonKind::Bool: out += field.text == "true" ? "t" : "f"; break;
            case JsonKind::Null: out += "z"; break;
            case JsonKind::Nested: out += canonicalNested(field.text); break;
        }
    }
    return out + "}";
}

class Generator {
public:
    // A fixed seed makes every run generate the same documents, so a failure can be reproduced.
    explicit Generator(unsigned seed) : random_(seed) {}

    std::string document() { return space() + object(0) + space(); }

    // One byte deleted, doubled or replaced by a byte that matters to the grammar.
    std::string mutate(std::string text) {
        static const std::string kBytes = "{}[],:\"\\ 0123456789-+.eEtfnul\tx";
        // A generated document holds at least "{}", so the text is never empty and pick gets a
        // positive count.
        const std::size_t at = pick(text.size());
        switch (pick(3)) {
            case 0: text.erase(at, 1); break;
            // Doubling inserts a copy of the chosen byte just before it.
            case 1: text.insert(at, 1, text[at]); break;
            default: text[at] = kBytes[pick(kBytes.size())]; break;
        }
        return text;
    }

private:
    // Uniform in 0 to n-1; n must not be zero.
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
    bool chance(int percent) { return static_cast<int>(pick(100)) < percent; }

    std::string space() {
        static const char kSpace[] = " \t\n\r";
        std::string out;
        while (chance(25)) out += kSpace[pick(4)];
        return out;
    }

    std::string string() {
        static const char* kPieces[] = {"a",
                                        "Z",
                                        "0",
                                        " ",
                                        "/",
                                        "\\\"",
                                        "\\\\",
                                        "\\/",
                                        "\\b",
                                        "\\f",
                                        "\\n",
                                        "\\r",
                                        "\\t",
                                        "\\u0000",
                                        "\\u001f",
                                        "\\u00E9",
                                        "\\u20ac",
                                        "\\uD83D\\uDE00",
                                        "\\uDBFF\\uDFFF",
                                        "\\uD800",  // paired by a low escape after it, else alone
                                        "\\udfff",
                                        "\xC3\xA9",
                                        "\xE2\x82\xAC",
                                        "\xF0\x9F\x98\x80",
                                        "\x7F"};
        std::string out = "\"";
        // pick(8) gives zero to seven pieces, so empty strings are produced too.
        for (std::size_t n = pick(8); n > 0; --n) out += kPieces[pick(std::size(kPieces))];
        return out + "\"";
    }

    void separator(std::string& out) {
        out += ',';
        out += space();
    }

    std::string digits(bool leading) {
        // With leading set, the first digit is 1 to 9, so an integer part never gets a leading
        // zero; a fraction or exponent may start with 0.
        std::string out(1, static_cast<char>((leading ? '1' : '0') + pick(leading ? 9 : 10)));
        // One time in ten up to 24 more digits follow, otherwise up to 3, so some integers run
        // past the 64-bit range.
        for (std::size_t n = pick(chance(10) ? 25 : 4); n > 0; --n) out += static_cast<char>('0' + pick(10));
        return out;
    }

    std::string number() {
        // Only valid numbers come out here: an optional minus, then 0 or an integer with no
        // leading zero, an optional fraction and an optional exponent with an optional sign, such
        // as -0.5E+12.
        std::string out = chance(30) ? "-" : "";
        out += chance(30) ? "0" : digits(true);
        if (chance(30)) {
            out += '.';
            out += digits(false);
        }
        if (chance(25)) {
            out += chance(50) ? "e" : "E";
            out += chance(30) ? "+" : chance(50) ? "-" : "";
            out += digits(false);
        }
        return out;
    }

    std::string value(int depth) {
        // Below depth 6 all eight cases are open; from depth 6 only the scalar cases 0 to 4 are,
        // which bounds the nesting. Strings have two cases, so they are drawn twice as often as
        // each other scalar.
        switch (pick(depth < 6 ? 8 : 5)) {
            case 0: return string();
            case 1: return number();
            case 2: return chance(50) ? "true" : "false";
            case 3: return "null";
            case 4: return string();
            case 5: return object(depth + 1);
            case 6: return list(depth + 1, true);
            default: return list(depth + 1, false);
        }
    }

    // An array holds either only objects or only strings, with zero to three elements.
    std::string list(int depth, bool ofObjects) {
        std::string out = "[";
        out += space();
        for (std::size_t n = pick(4), i = 0; i < n; ++i) {
            if (i) separator(out);
            out += ofObjects ? object(depth) : string();
            out += space();
        }
        return out + "]";
    }

    std::string object(int depth) {
        std::string out = "{";
        out += space();
        std::vector<std::string> keys;
        // An object gets zero to five members.
        for (std::size_t n = pick(6), i = 0; i < n; ++i) {
            if (i) separator(out);
            // Now and then a key used before, so that the last one has to win.
            keys.push_back(!keys.empty() && chance(15) ? keys[pick(keys.size())] : string());
            out += keys.back();
            out += space();
            out += ':';
            out += space();
            out += value(depth);
            out += space();
        }
        return out + "}";
    }

    std::mt19937 random_;
};

TEST(NetworkJsonDifferential, AgreesWithPythonsJsonModule) {
    // The first 600 documents are valid by construction, and each of the next 600 is a one-byte
    // change of one of them.
    Generator generator(20261214);
    std::vector<std::string> documents;
    for (int i = 0; i < 600; ++i) documents.push_back(generator.document());
    for (int i = 0; i < 600; ++i) documents.push_back(generator.mutate(documents[i]));

    chess::testing::TempDir folder;
    const auto input = folder.path / "documents.hex";
    {
        std::ofstream out(input);
        // Writing each document as hex on its own line lets any byte, newlines included, reach the
        // script intact.
        for (const std::string& d : documents) out << hex(d) << '\n';
    }
    const std::string script = std::string(ZIRN_SOURCE_DIR) + "/tests/net/json_canonical.py";
    const std::string command = chess::testing::python3() + " " + script + " < " + input.string() + " > " +
                                (folder.path / "python.txt").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream answers(folder.path / "python.txt");

    int valid = 0, agreedRefusals = 0;
    for (std::size_t i = 0; i < documents.size(); ++i) {
        std::string python;
        ASSERT_TRUE(std::getline(answers, python)) << "python gave " << i << " answers";
        std::string error;
        const auto ours = parseJsonObject(documents[i], &error);
        // A refusal compares as the word "error", so both readers must refuse the same documents;
        // the error texts themselves are not compared.
        const std::string mine = ours ? canonical(*ours) : "error";
        EXPECT_EQ(mine, python) << "document " << i << ": " << documents[i] << "\nour error: " << error;
        if (i < 600) {
            // Every generated document must be accepted, whatever Python says.
            EXPECT_TRUE(ours) << documents[i] << "\n" << error;
        }
        // Both counts run over all 1200 documents: valid counts every document this reader
        // accepted, agreedRefusals every one it refused.
        ours ? ++valid : ++agreedRefusals;
    }
    // The mutations must have produced both kinds, or the second half tested little.
    EXPECT_GT(valid, 650);
    EXPECT_GT(agreedRefusals, 200);
}

}  // namespace
}  // namespace chess::net
