/*
 * Builds JSON sample texts in one of five shapes, identical in every run. On the first request for
 * a shape and size, JsonShapeText runs one generator, which appends whole items until the text has
 * reached nBytes and then closes the brackets, so the result is complete and somewhat longer than
 * asked. Every text starts from a newly seeded CRandom and so does not depend on which texts were
 * made before.
 */
#include "json_shapes.h"

#include <cstdint>
#include <map>
#include <utility>

namespace {

// The same numbers for every run.
class CRandom {
public:
    // Returns 0 to nBelow - 1; nBelow must not be 0. The low bits of such a generator repeat after
    // short cycles, so the top 31 are used.
    unsigned Next(unsigned nBelow) {
        m_nState = m_nState * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<unsigned>((m_nState >> 33) % nBelow);
    }

private:
    std::uint64_t m_nState = 42;
};

// A number in decimal, at least nWidth digits.
void AppendNumber(std::string& s, unsigned nValue, std::size_t nWidth = 1) {
    const std::string digits = std::to_string(nValue);
    if (digits.size() < nWidth) s.append(nWidth - digits.size(), '0');
    s += digits;
}

// A price to the cent.
void AppendCents(std::string& s, unsigned nCents) {
    AppendNumber(s, nCents / 100);
    s += '.';
    // Without the width, 1205 cents would read 12.5 instead of 12.05.
    AppendNumber(s, nCents % 100, 2);
}

// Names of securities in GBK.
const char* const kNames[] = {
    "\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0", "\xB9\xA4\xC9\xCC\xD2\xF8\xD0\xD0",
    "\xD6\xD0\xB9\xFA\xC6\xBD\xB0\xB2", "\xB9\xF3\xD6\xDD\xC3\xA9\xCC\xA8"};

void Records(std::string& s, std::size_t nBytes, CRandom& random) {
    s = "{\"ret\":0,\"msg\":\"ok\",\"rows\":[";
    for (unsigned i = 0; s.size() < nBytes; ++i) {
        if (i) s += ',';
        s += "{\"code\":\"";
        AppendNumber(s, 600000 + i, 6);
        s += "\",\"name\":\"";
        s += kNames[i % 4];
        s += "\",\"price\":";
        AppendCents(s, 500 + random.Next(9000));
        s += ",\"change\":-";
        AppendCents(s, random.Next(300));
        s += ",\"volume\":";
        AppendNumber(s, 1000 + random.Next(9000000));
        s += ",\"amount\":";
        AppendCents(s, random.Next(2000000000));
        s += i % 3 ? ",\"open\":true" : ",\"open\":false";
        s += ",\"note\":null,\"time\":\"";
        AppendNumber(s, 9 + i % 6, 2);
        s += ':';
        AppendNumber(s, i % 60, 2);
        s += ":00\"}";
    }
    s += "]}";
}

void VariedKeys(std::string& s, std::size_t nBytes, CRandom& random) {
    s = "{";
    for (unsigned i = 0; s.size() < nBytes; ++i) {
        if (i) s += ',';
        s += i % 2 ? "\"SH" : "\"SZ";
        AppendNumber(s, i, 6);
        s += "\":{";
        for (unsigned k = 0; k < 6; ++k) {
            if (k) s += ',';
            s += "\"fld";
            // The remainder by 8 is k, so the six keys of one object cannot clash: equal draws of
            // 5 give 40 for k = 0 and 41 for k = 1. Across objects names may recur.
            AppendNumber(s, random.Next(4096) * 8 + k);
            s += "\":";
            if (k % 3 == 1) {
                s += "\"v";
                AppendNumber(s, random.Next(100000));
                s += '"';
            } else if (k % 3 == 2) {
                AppendNumber(s, random.Next(10000000));
            } else {
                AppendCents(s, random.Next(100000));
            }
        }
        s += '}';
    }
    s += "}";
}

void NumberArrays(std::string& s, std::size_t nBytes, CRandom& random) {
    s = "{\"code\":\"600000\",\"period\":\"day\",\"bars\":[";
    unsigned nClose = 1000;
    for (unsigned i = 0; s.size() < nBytes; ++i) {
        if (i) s += ',';
        const unsigned nOpen = nClose;
        // The move is -30 to +29 cents, or 0 to +59 when the open is below 100. The close thus
        // never falls under 70, and nLow, at most 19 lower, stays above 50, which keeps the
        // unsigned subtraction from wrapping.
        nClose = nOpen + random.Next(60) - 30 + (nOpen < 100 ? 30 : 0);
        const unsigned nHigh = (nOpen > nClose ? nOpen : nClose) + random.Next(20);
        const unsigned nLow = (nOpen < nClose ? nOpen : nClose) - random.Next(20);
        s += '[';
        // A running number, not a calendar: bar 31 gets 20000132.
        AppendNumber(s, 20000101 + i);
        s += ",150000,";
        for (unsigned nPrice : {nOpen, nHigh, nLow, nClose}) {
            AppendCents(s, nPrice);
            s += ',';
        }
        const unsigned nVolume = 10000 + random.Next(5000000);
        AppendNumber(s, nVolume);
        s += ',';
        // Dividing first keeps the product small: at a close of 1000, a volume of 5,000,000 gives
        // 50,000,000, whereas multiplying first would give 5,000,000,000, too large for 32 bits.
        AppendCents(s, nVolume / 100 * nClose);
        s += ']';
    }
    s += "]}";
}

void LongStrings(std::string& s, std::size_t nBytes, CRandom& random) {
    // The words are already in JSON form, with their escapes written out, because they are
    // appended as they stand. Whole words are added, so no escape is split.
    static const char* const kWords[] = {
        "market",           "shares",      "\xB9\xC9\xC6\xB1", "index",   "rose",
        "\xD0\xD0\xC7\xE9", "fell",        "report",           "quarter", "\\n",
        "\\\"quoted\\\"",   "http:\\/\\/", "\\u4e2d"};
    s = "{\"items\":[";
    for (unsigned i = 0; s.size() < nBytes; ++i) {
        if (i) s += ',';
        s += "{\"id\":";
        AppendNumber(s, i);
        s += ",\"title\":\"item ";
        AppendNumber(s, i);
        s += " of the day\",\"body\":\"";
        const unsigned nLength = 1000 + random.Next(3000);
        for (std::size_t nStart = s.size(); s.size() - nStart < nLength;) {
            s += kWords[random.Next(sizeof kWords / sizeof kWords[0])];
            s += ' ';
        }
        s += "\"}";
    }
    s += "]}";
}

// Levels 0 to 7 each hold the next level in a one-element array, and level 8 ends the recursion.
// With the outer array this nests 18 deep: 1 + 9 objects + 8 arrays.
void NestedItem(std::string& s, unsigned nLevel, unsigned i, CRandom& random) {
    if (nLevel == 8) {
        s += "{\"level\":8,\"leaf\":true,\"id\":";
        AppendNumber(s, i);
        s += '}';
        return;
    }
    s += "{\"level\":";
    AppendNumber(s, nLevel);
    s += ",\"name\":\"n";
    AppendNumber(s, i);
    s += "\",\"value\":";
    AppendCents(s, random.Next(100000));
    s += ",\"next\":[";
    NestedItem(s, nLevel + 1, i, random);
    s += "]}";
}

void Nested(std::string& s, std::size_t nBytes, CRandom& random) {
    s = "[";
    for (unsigned i = 0; s.size() < nBytes; ++i) {
        if (i) s += ',';
        NestedItem(s, 0, i, random);
    }
    s += "]";
}

}  // namespace

const char* JsonShapeName(EJsonShape eShape) {
    switch (eShape) {
        case EJsonShape::Records: return "records";
        case EJsonShape::VariedKeys: return "varied_keys";
        case EJsonShape::NumberArrays: return "number_arrays";
        case EJsonShape::LongStrings: return "long_strings";
        case EJsonShape::Nested: return "nested";
    }
    return "";
}

const std::string& JsonShapeText(EJsonShape eShape, std::size_t nBytes) {
    static std::map<std::pair<EJsonShape, std::size_t>, std::string> texts;
    std::string& s = texts[{eShape, nBytes}];
    // An empty string means the entry was just created; every generator writes an opening bracket
    // first, so a finished text is not empty.
    if (!s.empty()) return s;
    CRandom random;
    switch (eShape) {
        case EJsonShape::Records: Records(s, nBytes, random); break;
        case EJsonShape::VariedKeys: VariedKeys(s, nBytes, random); break;
        case EJsonShape::NumberArrays: NumberArrays(s, nBytes, random); break;
        case EJsonShape::LongStrings: LongStrings(s, nBytes, random); break;
        case EJsonShape::Nested: Nested(s, nBytes, random); break;
    }
    return s;
}
