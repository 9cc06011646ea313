/*
 * Reads JSON objects, arrays of objects and arrays of strings, and quotes text for JSON. A
 * JsonParser walks a string_view with one position and keeps the first error together with its
 * offset. Each public reader builds one parser, runs it, requires nothing but whitespace after the
 * document, and turns a failure into an empty optional carrying that error. Object members become
 * fields holding strings, literals and number text as read, while nested arrays and objects are
 * checked in full but kept only as their source text, up to a nesting limit.
 */
#include "net/json.h"

#include <cstdint>
#include <optional>

#include "net/hex_digit.h"

namespace chess::net {
namespace {

// Deeper nesting fails the parse rather than recursing without bound; a top-level object is depth
// 0 and each container inside adds one.
constexpr int kMaxDepth = 32;
constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Encodes one code point as one to four UTF-8 bytes; U+00E9 becomes 0xC3 0xA9, from 0xC0 | 3 and
// 0x80 | 0x29.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The reader's state for one top-level call: the text, the position and the first error.
class JsonParser {
public:
    explicit JsonParser(std::string_view text) : text_(text) {}

    const std::string& error() const { return error_; }
    bool atEnd() const { return pos_ >= text_.size(); }
    // Callers check atEnd first; peek does not.
    char peek() const { return text_[pos_]; }
    void advance() { ++pos_; }

    // Only the first failure is kept, so the outer calls that fail in turn do not overwrite the
    // offset where reading went wrong.
    bool fail(const char* what) {
        if (error_.empty()) error_ = std::string(what) + " at offset " + std::to_string(pos_);
        return false;
    }

    void skipWhitespace() {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) advance();
    }

    bool expect(char c) {
        skipWhitespace();
        if (!atEnd() && peek() == c) {
            advance();
            return true;
        }
        // Builds "expected 'c'" on the stack, since fail takes a C string.
        const char what[] = {'e', 'x', 'p', 'e', 'c', 't', 'e', 'd', ' ', '\'', c, '\'', '\0'};
        return fail(what);
    }

    // The trailing-text rule of every top-level document.
    bool finish() {
        skipWhitespace();
        return atEnd() || fail("trailing text");
    }

    bool parseString(std::string& out) {
        if (!expect('"')) return false;
        out.clear();
        for (;;) {
            // Plain bytes are copied in bulk; the rest of the loop handles only the byte that
            // ended the run.
            appendPlainRun(out);
            if (atEnd()) return fail("unterminated string");
            const char c = peek();
            advance();
            if (c == '"') return true;
            // JSON does not allow a raw control byte inside a string.
            if (static_cast<unsigned char>(c) < 0x20) return fail("control character in string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (atEnd()) return fail("unterminated escape");
            const char letter = peek();
            advance();
            switch (letter) {
                case '"':
                case '/':
                case '\\': out += letter; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u':
                    if (!parseUnicodeEscape(out)) return false;
                    break;
                default: return fail("bad escape");
            }
        }
    }

    bool parseValue(JsonField& out, int depth) {
        // Checked before anything is read, so the limit applies to every value.
        if (depth > kMaxDepth) return fail("nested too deep");
        skipWhitespace();
        if (atEnd()) return fail("expected a value");
        switch (peek()) {
            case '"': out.kind = JsonKind::String; return parseString(out.text);
            case 't': return parseLiteral(out, JsonKind::Bool, "true");
            case 'f': return parseLiteral(out, JsonKind::Bool, "false");
            case 'n': return parseLiteral(out, JsonKind::Null, "null");
            case '[':
            // Arrays and objects inside an object are validated but stored as their raw text,
            // which can be parsed again later.
            case '{': out.kind = JsonKind::Nested; return scanContainer(out.text, depth);
            // Any other character is read as a number, which then fails with "bad number".
            default: out.kind = JsonKind::Number; return parseNumber(out.text);
        }
    }

    bool parseObject(JsonObject& out, int depth) {
        if (!expect('{')) return false;
        skipWhitespace();
        if (!atEnd() && peek() == '}') {
            advance();
            return true;
        }
        std::string key;
        for (;;) {
            skipWhitespace();
            if (!parseString(key) || !expect(':')) return false;
            JsonField field;
            if (!parseValue(field, depth)) return false;
            out.insert_or_assign(key, std::move(field));  // the last occurrence wins
            skipWhitespace();
            if (!atEnd() && peek() == ',') {
                advance();
                continue;
            }
            // After a member only a comma or a closing brace may follow; a trailing comma fails
            // because the next pass demands a string key.
            return expect('}');
        }
    }

private:
    // Copies the bytes up to the next quote, backslash or control byte in one step: most
    // strings have no escapes at all.
    void appendPlainRun(std::string& out) {
        const std::size_t start = pos_;
        while (!atEnd()) {
            const auto byte = static_cast<unsigned char>(peek());
            if (byte == '"' || byte == '\\' || byte < 0x20) break;
            advance();
        }
        out.append(text_.data() + start, pos_ - start);
    }

    // Four hex digits after "\u".
    bool readCodeUnit(std::uint32_t& unit) {
        // Fails without reading anything when fewer than four bytes are left.
        if (text_.size() - pos_ < 4) return fail("short \\u escape");
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexDigitValue(peek());
            advance();
            if (digit < 0) return fail("bad \\u escape");
            unit = unit * 16 + static_cast<std::uint32_t>(digit);
        }
        return true;
    }

    // The low half of a surrogate pair when the next six bytes are its escape; reads nothing.
    std::optional<std::uint32_t> lowSurrogateAhead() const {
        if (text_.substr(pos_, 2) != "\\u") return std::nullopt;
        // A second parser reads the escape, so this parser's position and error stay untouched.
        JsonParser ahead(text_.substr(pos_ + 2));
        std::uint32_t unit = 0;
        if (!ahead.readCodeUnit(unit) || unit < 0xDC00 || unit > 0xDFFF) return std::nullopt;
        return unit;
    }

    // A surrogate without its other half reads as U+FFFD: services written in JavaScript send
    // such texts (a name cut in the middle of a pair), and one name must not cost the whole
    // answer. What follows a lone high surrogate, an escape included, is read on its own.
    bool parseUnicodeEscape(std::string& out) {
        std::uint32_t unit = 0;
        if (!readCodeUnit(unit)) return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (const std::optional<std::uint32_t> low = lowSurrogateAhead()) {
                // Six bytes: the backslash, the u and four hex digits of the low half.
                pos_ += 6;
                // D83D followed by DE00 gives 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
                appendUtf8(out, 0x10000 + (unit - 0xD800) * 0x400 + (*low - 0xDC00));
                return true;
            }
            // A lone high half becomes U+FFFD, and the position stays after its four digits, so
            // whatever follows is read on its own.
            unit = kReplacementCharacter;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            unit = kReplacementCharacter;
        }
        appendUtf8(out, unit);
        return true;
    }

    bool parseLiteral(JsonField& out, JsonKind kind, std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return fail("bad literal");
        pos_ += word.size();
        out.kind = kind;
        // A boolean keeps its word as text; null keeps empty text.
        out.text = kind == JsonKind::Bool ? std::string(word) : std::string();
        return true;
    }

    // Follows JSON's number grammar (optional minus, integer part without a leading zero, optional
    // fraction and exponent) and keeps the text unconverted; "-", "01" and "1." all fail.
    bool parseNumber(std::string& out) {
        const std::size_t start = pos_;
        if (!atEnd() && peek() == '-') advance();
        const std::size_t digitsStart = pos_;
        while (!atEnd() && isDigit(peek())) advance();
        if (pos_ == digitsStart) return fail("bad number");
        if (pos_ - digitsStart > 1 && text_[digitsStart] == '0') return fail("leading zero");
        if (!atEnd() && peek() == '.') {
            advance();
            if (!skipDigits()) return fail("bad fraction");
        }
        if (!atEnd() && (peek() == 'e' || peek() == 'E')) {
            advance();
            if (!atEnd() && (peek() == '+' || peek() == '-')) advance();
            if (!skipDigits()) return fail("bad exponent");
        }
        out.assign(text_.substr(start, pos_ - start));
        return true;
    }

    // One or more digits; false when there is none.
    bool skipDigits() {
        const std::size_t start = pos_;
        while (!atEnd() && isDigit(peek())) advance();
        return pos_ > start;
    }

    // Checks an array or object with the same grammar, keeping only its source text.
    bool scanContainer(std::string& out, int depth) {
        const std::size_t start = pos_;
        // Reached only from parseValue, when the current byte is '[' or '{'.
        const bool isArray = peek() == '[';
        const char close = isArray ? ']' : '}';
        advance();
        skipWhitespace();
        if (!atEnd() && peek() == close) {
            advance();
        } else {
            JsonField scratch;
            std::string key;
            for (;;) {
                if (!isArray) {
                    skipWhitespace();
                    if (!parseString(key) || !expect(':')) return false;
                }
                // Elements go one level deeper; scratch is reused because their values are
                // discarded.
                if (!parseValue(scratch, depth + 1)) return false;
                skipWhitespace();
                if (!atEnd() && peek() == ',') {
                    advance();
                    continue;
                }
                if (!expect(close)) return false;
                break;
            }
        }
        // Keeps the whole source text, brackets included.
        out.assign(text_.substr(start, pos_ - start));
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string error_;
};

// Returns the result on success; otherwise copies the first error into *error when the caller gave
// one.
template <class Result>
std::optional<Result> finished(bool ok, Result&& result, const JsonParser& parser, std::string* error) {
    if (ok) return std::move(result);
    if (error) *error = parser.error();
    return std::nullopt;
}

// The frame of both array documents: "[", elements that each begin with `first`, "]".
template <class Element, class ReadElement>
std::optional<std::vector<Element>> parseArray(std::string_view text, std::string* error, char first,
                                               const char* notFirst, ReadElement readElement) {
    JsonParser parser(text);
    std::vector<Element> result;
    auto run = [&] {
        if (!parser.expect('[')) return false;
        parser.skipWhitespace();
        if (!parser.atEnd() && parser.peek() == ']') {
            parser.advance();
            return parser.finish();
        }
        for (;;) {
            parser.skipWhitespace();
            // Every element must start with the expected character, so an array of mixed kinds
            // fails with notFirst.
            if (parser.atEnd() || parser.peek() != first) return parser.fail(notFirst);
            // The element is added before it is read; on failure the whole vector is discarded
            // anyway.
            if (!readElement(parser, result.emplace_back())) return false;
            parser.skipWhitespace();
            if (!parser.atEnd() && parser.peek() == ',') {
                parser.advance();
                continue;
            }
            return parser.expect(']') && parser.finish();
        }
    };
    const bool ok = run();
    return finished(ok, std::move(result), parser, error);
}

}  // namespace

std::optional<JsonObject> parseJsonObject(std::string_view text, std::string* error) {
    JsonParser parser(text);
    JsonObject result;
    const bool ok = parser.parseObject(result, 0) && parser.finish();
    return finished(ok, std::move(result), parser, error);
}

std::optional<std::vector<JsonObject>> parseJsonObjectArray(std::string_view text, std::string* error) {
    return parseArray<JsonObject>(text, error, '{', "expected an object", [](JsonParser& parser, JsonObject& element) {
        // Elements sit at depth 1, so containers inside them count one level deeper than in a
        // top-level object.
        return parser.parseObject(element, 1);
    });
}

std::optional<std::vector<std::string>> parseJsonStringArray(std::string_view text, std::string* error) {
    return parseArray<std::string>(text, error, '"', "expected a string", [](JsonParser& parser, std::string& element) {
        return parser.parseString(element);
    });
}

std::string quoteJson(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

}  // namespace chess::net
