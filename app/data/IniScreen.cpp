#include "IniScreen.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace iniscreen {

namespace {

// Nested lists deeper than this are refused (Qt would recurse once per
// level; this program never writes a list inside a list).
constexpr int maxDepth = 8;

// A character that does not stand for a single byte: raw text above ASCII
// (Qt decodes it as UTF-8 first) or an escape above 0xFF.
constexpr std::uint32_t notAByte = 0x10000;

// QVariant type numbers as QDataStream writes them for Qt's settings layer.
enum TypeId : std::uint32_t {
    Bool = 1, Int = 2, UInt = 3, LongLong = 4, ULongLong = 5, Double = 6, Char = 7,
    List = 9, String = 10, StringList = 11, ByteArray = 12,
};

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned hexValue(char c)
{
    return c <= '9' ? unsigned(c - '0') : c <= 'F' ? unsigned(c - 'A' + 10) : unsigned(c - 'a' + 10);
}

// The single-character escapes of Qt's INI values.
int simpleEscape(char c)
{
    switch (c) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    case '"': return '"';
    case '?': return '?';
    case '\'': return '\'';
    case '\\': return '\\';
    default: return -1;
    }
}

// Decodes one value of an INI line from `start` on, character by character,
// with the escapes, quotes and blanks of Qt's INI reader. It stops at the end
// of the value: an unquoted ',' (the next list item), and an unquoted line
// end or ';' (where Qt's line reader ends the line). Stopping early only makes
// the screen stricter.
class ValueReader
{
public:
    ValueReader(std::string_view text, std::size_t start, std::size_t *work, std::size_t budget)
        : t(text), i(start), work(work), budget(budget)
    {
    }

    bool overBudget() const { return over; }

    bool next(std::uint32_t *unit)
    {
        while (!ended) {
            if (i >= t.size())
                return stop();
            if (++*work > budget) {
                over = true;
                return stop();
            }
            const char c = t[i];
            if (skipBlanks) {
                if (c == ' ' || c == '\t') {
                    ++i;
                    continue;
                }
                skipBlanks = false;
            }
            switch (c) {
            case '\\': {
                ++i;
                if (i >= t.size())
                    return stop();
                const char e = t[i++];
                if (const int simple = simpleEscape(e); simple >= 0) {
                    *unit = std::uint32_t(simple);
                    return true;
                }
                if (e == 'x') {
                    if (i < t.size() && isHex(t[i])) {
                        std::uint16_t v = 0; // Qt keeps 16 bits and lets longer escapes wrap
                        while (i < t.size() && isHex(t[i])) {
                            v = std::uint16_t((v << 4) + hexValue(t[i++]));
                            ++*work;
                        }
                        *unit = v;
                        return true;
                    }
                    continue; // "\x" without a digit stands for nothing
                }
                if (e >= '0' && e <= '7') {
                    std::uint16_t v = std::uint16_t(e - '0');
                    while (i < t.size() && t[i] >= '0' && t[i] <= '7') {
                        v = std::uint16_t((v << 3) + unsigned(t[i++] - '0'));
                        ++*work;
                    }
                    *unit = v;
                    return true;
                }
                if ((e == '\n' || e == '\r') && i < t.size() && (t[i] == '\n' || t[i] == '\r') && t[i] != e)
                    ++i; // an escaped line end of two characters
                continue;  // any other escaped character stands for nothing
            }
            case '"':
                ++i;
                inQuotes = !inQuotes;
                if (!inQuotes)
                    skipBlanks = true;
                continue;
            case ',':
            case '\n':
            case '\r':
            case ';':
                if (!inQuotes)
                    return stop();
                break;
            default:
                break;
            }
            ++i;
            const auto byte = static_cast<unsigned char>(c);
            *unit = byte < 0x80 ? byte : notAByte;
            return true;
        }
        return false;
    }

private:
    bool stop()
    {
        ended = true;
        return false;
    }

    std::string_view t;
    std::size_t i;
    std::size_t *work;
    std::size_t budget;
    bool inQuotes = false;
    bool skipBlanks = true;
    bool ended = false;
    bool over = false;
};

// Reads a binary value the way QDataStream does (big-endian, the stream
// version Qt's settings layer uses for "@Variant"), from characters handed
// over one at a time, and says whether Qt could read it without trusting a
// count the bytes do not back.
class VariantCheck
{
public:
    // `more` yields the next character; false at the end of the value.
    template <typename More>
    explicit VariantCheck(More more) : more(std::move(more))
    {
    }

    bool run(std::string *reason)
    {
        why = reason;
        return variant(0);
    }

private:
    bool fail(const std::string &what)
    {
        if (why && why->empty())
            *why = what;
        return false;
    }

    // At least n more characters after the read position exist, all bytes.
    bool have(std::uint64_t n)
    {
        while (buffer.size() - pos < n) {
            std::uint32_t unit = 0;
            if (!more(&unit))
                return false;
            if (unit > 0xFF) {
                nonByte = true;
                return false;
            }
            buffer.push_back(char(unit));
        }
        return true;
    }

    bool need(std::uint64_t n, const char *what)
    {
        if (have(n))
            return true;
        if (nonByte)
            return fail("a character that is not a byte in a binary value");
        return fail(std::string("a binary value that ends inside ") + what);
    }

    std::uint32_t u32()
    {
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v = (v << 8) | static_cast<unsigned char>(buffer[pos++]);
        return v;
    }

    // A count of items of at least `minBytes` each must be backed by bytes.
    bool backedCount(std::uint32_t count, std::uint64_t minBytes, const char *what)
    {
        if (have(std::uint64_t(count) * minBytes))
            return true;
        if (nonByte)
            return fail("a character that is not a byte in a binary value");
        return fail(std::string("a binary ") + what + " that claims " + std::to_string(count)
                    + " items, more than the value holds");
    }

    bool bytes(const char *what, bool inUtf16)
    {
        if (!need(4, what))
            return false;
        const std::uint32_t length = u32();
        if (length == 0xFFFFFFFFu)
            return true; // a null string
        if (inUtf16 && length % 2)
            return fail("a binary text of an odd number of bytes");
        if (!have(length)) {
            if (nonByte)
                return fail("a character that is not a byte in a binary value");
            return fail(std::string("a binary ") + what + " that claims " + std::to_string(length)
                        + " bytes, more than the value holds");
        }
        pos += length;
        return true;
    }

    bool variant(int depth)
    {
        if (!need(4, "its type"))
            return false;
        const std::uint32_t type = u32();
        switch (type) {
        case Bool: return need(1, "a truth value") && (pos += 1, true);
        case Int:
        case UInt: return need(4, "a number") && (pos += 4, true);
        case LongLong:
        case ULongLong:
        case Double: return need(8, "a number") && (pos += 8, true);
        case Char: return need(2, "a character") && (pos += 2, true);
        case String: return bytes("text", true);
        case ByteArray: return bytes("byte string", false);
        case StringList: {
            if (!need(4, "a list's count"))
                return false;
            const std::uint32_t count = u32();
            if (!backedCount(count, 4, "list of texts"))
                return false;
            for (std::uint32_t k = 0; k < count; ++k)
                if (!bytes("text", true))
                    return false;
            return true;
        }
        case List: {
            if (depth >= maxDepth)
                return fail("binary lists nested more than " + std::to_string(maxDepth) + " deep");
            if (!need(4, "a list's count"))
                return false;
            const std::uint32_t count = u32();
            if (!backedCount(count, 4, "list"))
                return false;
            for (std::uint32_t k = 0; k < count; ++k)
                if (!variant(depth + 1))
                    return false;
            return true;
        }
        default:
            return fail("a binary value of type " + std::to_string(type)
                        + ", which this program never stores");
        }
    }

    std::function<bool(std::uint32_t *)> more;
    std::string buffer;
    std::size_t pos = 0;
    bool nonByte = false;
    std::string *why = nullptr;
};

std::size_t lineOf(std::string_view text, std::size_t offset)
{
    std::size_t line = 1;
    for (std::size_t k = 0; k < offset && k < text.size(); ++k)
        if (text[k] == '\n')
            ++line;
    return line;
}

} // namespace

Verdict screenVariantBytes(std::string_view bytes)
{
    std::size_t at = 0;
    VariantCheck check([&](std::uint32_t *unit) {
        if (at >= bytes.size())
            return false;
        *unit = static_cast<unsigned char>(bytes[at++]);
        return true;
    });
    Verdict v;
    v.safe = check.run(&v.reason);
    return v;
}

Verdict screenText(std::string_view text)
{
    static constexpr std::string_view variantTag = "@Variant(";
    static constexpr std::string_view dateTag = "@DateTime(";
    // Every character read, over all starts: far above what any real file
    // needs, and linear in the file's size.
    std::size_t work = 0;
    const std::size_t budget = 64 * text.size() + 4096;

    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '=' && text[k] != ',')
            continue;
        ValueReader reader(text, k + 1, &work, budget);
        // Only a value that starts with one of the two tags is decoded in
        // binary form; most starts are given up after one character.
        std::string head;
        std::uint32_t unit = 0;
        bool tagged = false, isDate = false;
        while (reader.next(&unit)) {
            if (unit > 0x7F)
                break;
            head.push_back(char(unit));
            if (head == variantTag) {
                tagged = true;
                break;
            }
            if (head == dateTag) {
                tagged = isDate = true;
                break;
            }
            if (variantTag.substr(0, head.size()) != head && dateTag.substr(0, head.size()) != head)
                break;
        }
        Verdict v;
        if (reader.overBudget()) {
            v.reason = "values too intricate to check";
        } else if (isDate) {
            v.reason = "a binary date value, which this program never stores";
        } else if (tagged) {
            VariantCheck check([&reader](std::uint32_t *u) { return reader.next(u); });
            if (check.run(&v.reason))
                continue;
            if (reader.overBudget())
                v.reason = "values too intricate to check";
        } else {
            continue;
        }
        v.safe = false;
        v.line = lineOf(text, k);
        return v;
    }
    return {};
}

} // namespace iniscreen
