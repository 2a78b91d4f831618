// Generates src/vezeveza/encoding_gbk_table.cpp, the GBK (code page 936)
// tables behind the base library's code-page converters.
//
// The mapping comes from ICU's "windows-936-2000" converter, the code page
// as Windows has it: every pair of lead 0x81..0xFE and trail 0x40..0xFE
// (0x7F excepted) is assigned, the user-defined areas to the private-use
// area U+E000..U+E864. Every pair glibc's iconv "GBK" maps as well must
// agree with it, and ICU's own encoder must agree with the inverse table;
// the generator stops with a message when either does not.
//
// Re-run after a change of the table layout or an ICU update:
//   cmake --build build/test --target gbk_tablegen
//   build/test/tools/gbk/gbk_tablegen src/vezeveza/encoding_gbk_table.cpp
// then run the vezeveza tests, which compare the converters with both
// sources over the whole table.
#include <iconv.h>
#include <unicode/ucnv.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kLeadFirst = 0x81;
constexpr int kLeadLast = 0xFE;
constexpr int kTrailFirst = 0x40;
constexpr int kRowUnits = 192;  // trail bytes 0x40..0xFF
constexpr int kFirstEncodedUnit = 0x80;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "gbk_tablegen: %s\n", why.c_str());
    std::exit(1);
}

std::string hex4(unsigned v) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", v);
    return text;
}

// The unit ICU's windows-936-2000 gives for one pair; -1 when unassigned.
int icuDecode(UConverter* cnv, int lead, int trail) {
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    UChar out[4];
    UErrorCode err = U_ZERO_ERROR;
    ucnv_reset(cnv);
    int n = ucnv_toUChars(cnv, out, 4, in, 2, &err);
    if (U_FAILURE(err) || n != 1 || out[0] == 0xFFFD || out[0] == 0x1A) return -1;
    return out[0];
}

// The two-byte code ICU's encoder gives for one unit; -1 for anything else.
int icuEncode(UConverter* cnv, int unit) {
    UChar in[1] = {static_cast<UChar>(unit)};
    char out[8];
    UErrorCode err = U_ZERO_ERROR;
    ucnv_reset(cnv);
    int n = ucnv_fromUChars(cnv, out, sizeof out, in, 1, &err);
    if (U_FAILURE(err) || n != 2) return -1;
    int code = (static_cast<unsigned char>(out[0]) << 8) | static_cast<unsigned char>(out[1]);
    return code >= 0x8140 ? code : -1;
}

// The unit glibc's iconv "GBK" gives for one pair; -1 when it has none.
int iconvDecode(iconv_t cd, int lead, int trail) {
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    unsigned char out[8];
    char* ip = in;
    char* op = reinterpret_cast<char*>(out);
    size_t il = 2, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) return -1;
    if (op - reinterpret_cast<char*>(out) != 2) return -1;
    return out[0] | (out[1] << 8);
}

struct Page {
    int first = 1;
    int last = 0;
    int offset = 0;
};

void writeValues(std::ostream& out, const std::vector<unsigned>& values, const char* indent) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        out << (i % 12 == 0 ? indent : " ") << hex4(values[i]) << ',';
        if (i % 12 == 11 || i + 1 == values.size()) out << '\n';
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) fail("usage: gbk_tablegen <output .cpp>");

    UErrorCode err = U_ZERO_ERROR;
    UConverter* icu = ucnv_open("windows-936-2000", &err);
    if (U_FAILURE(err)) fail("ICU has no windows-936-2000 converter");
    iconv_t glibc = iconv_open("UTF-16LE", "GBK");
    if (glibc == reinterpret_cast<iconv_t>(-1)) fail("iconv has no GBK");

    std::vector<std::vector<unsigned>> rows;
    std::map<int, int> codeOfUnit;
    int checkedWithIconv = 0;
    for (int lead = kLeadFirst; lead <= kLeadLast; ++lead) {
        std::vector<unsigned> row(kRowUnits, 0);
        for (int trail = kTrailFirst; trail <= 0xFE; ++trail) {
            unsigned& slot = row[trail - kTrailFirst];
            if (trail == 0x7F) {
                slot = '?';
                continue;
            }
            int unit = icuDecode(icu, lead, trail);
            if (unit < 0) fail("ICU leaves " + hex4(lead << 8 | trail) + " unassigned");
            int other = iconvDecode(glibc, lead, trail);
            if (other >= 0) {
                if (other != unit)
                    fail("ICU and iconv disagree on " + hex4(lead << 8 | trail) + ": " + hex4(unit) + " and " +
                         hex4(other));
                ++checkedWithIconv;
            }
            slot = static_cast<unsigned>(unit);
            // ASCII is written as single bytes; the Latin-1 letters and signs
            // GBK holds (é, ·, × ...) are encoded through the table.
            if (unit < kFirstEncodedUnit) continue;
            if (!codeOfUnit.emplace(unit, lead << 8 | trail).second) fail("two codes decode to " + hex4(unit));
        }
        rows.push_back(row);
    }

    for (int unit = kFirstEncodedUnit; unit <= 0xFFFF; ++unit) {
        if (unit >= 0xD800 && unit <= 0xDFFF) continue;
        auto it = codeOfUnit.find(unit);
        int expected = it == codeOfUnit.end() ? -1 : it->second;
        if (icuEncode(icu, unit) != expected) fail("ICU's encoder does not invert the table at " + hex4(unit));
    }

    std::vector<Page> pages(256);
    std::vector<unsigned> codes;
    for (int high = 0; high < 256; ++high) {
        auto lo = codeOfUnit.lower_bound(high << 8);
        auto hi = codeOfUnit.lower_bound((high + 1) << 8);
        if (lo == hi) continue;
        Page& page = pages[high];
        page.first = lo->first & 0xFF;
        page.last = std::prev(hi)->first & 0xFF;
        page.offset = static_cast<int>(codes.size());
        for (int low = page.first; low <= page.last; ++low) {
            auto found = codeOfUnit.find(high << 8 | low);
            codes.push_back(found == codeOfUnit.end() ? 0 : found->second);
        }
    }
    if (codes.size() > 0xFFFF) fail("encoding codes overflow their 16-bit offsets");

    std::ostringstream out;
    out << "// Generated by tools/gbk/gbk_tablegen from ICU's windows-936-2000 mapping,\n"
           "// checked against glibc's iconv GBK. Do not edit: re-run the generator.\n"
           "#include \"vezeveza/encoding_gbk_table.h\"\n\n"
           "// clang-format off\n"
           "const WCHAR g_awGbkDecode[126][192] = {\n";
    for (int lead = kLeadFirst; lead <= kLeadLast; ++lead) {
        char title[32];
        std::snprintf(title, sizeof title, "    // lead 0x%02X\n    {\n", lead);
        out << title;
        writeValues(out, rows[lead - kLeadFirst], "        ");
        out << "    },\n";
    }
    out << "};\n\nconst WORD g_awGbkEncodeCodes[" << codes.size() << "] = {\n";
    writeValues(out, codes, "    ");
    out << "};\n\nconst CGbkEncodePage g_aGbkEncodePages[256] = {\n";
    int present = 0;
    for (int high = 0; high < 256; ++high) {
        const Page& p = pages[high];
        char line[64];
        std::snprintf(line, sizeof line, "    {0x%02X, 0x%02X, %5d},  // 0x%02Xxx\n", p.first, p.last, p.offset, high);
        out << line;
        present += p.first <= p.last;
    }
    out << "};\n// clang-format on\n";

    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file.flush()) fail(std::string("cannot write ") + argv[1]);
    std::fprintf(stderr,
                 "gbk_tablegen: %zu pairs, %d also checked with iconv; %zu encodable units "
                 "on %d pages, %zu encoding entries\n",
                 rows.size() * 190, checkedWithIconv, codeOfUnit.size(), present, codes.size());
    iconv_close(glibc);
    ucnv_close(icu);
    return 0;
}
