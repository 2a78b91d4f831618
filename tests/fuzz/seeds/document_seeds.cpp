// Seeds of the document readers: JSON texts written by the JSON writer and
// XML documents (plain and keyed) written by the XML writer, in each code
// page the writers give.
#include <cstdlib>
#include <string>

#include "litejson/json.h"
#include "litexml/xml.h"
#include "seeds/seed_writer.h"

namespace fuzzseeds {
namespace {

// "中文" in GBK: documents keep their texts in the work code page.
constexpr char kGbkWords[] = "\xD6\xD0\xCE\xC4";

// The value is named before it is handed over, and a refused adoption ends the run. Callers never
// release what they pass here, unlike the nodes from JsonVariantCreateChild, which FillJson
// releases itself.
void Adopt(JsonVariant* parent, const char* key, JsonVariant* value) {
    JsonVariantSetName(value, key);
    if (!JsonVariantAdoptChild(parent, value)) std::abort();
}

// A settings-like document: every value type, nesting, texts to escape.
void FillJson(CJson& json) {
    JsonVariant* root = json.m_hRoot;
    Adopt(root, "name", JsonVariantCreateString(kGbkWords));
    Adopt(root, "quote", JsonVariantCreateString("say \"hi\"\\ \t\r\n end"));
    Adopt(root, "count", JsonVariantCreateInt(-42));
    // The largest unsigned 64-bit value, beyond any signed integer type of that width.
    Adopt(root, "big", JsonVariantCreateUInt64(18446744073709551615ULL));
    Adopt(root, "price", JsonVariantCreateDouble(3, 12.345));
    Adopt(root, "on", JsonVariantCreateBool(1));
    // This node is created already attached to root, so only the returned reference is given back;
    // Adopt is not needed. The rows array and its items follow the same pattern.
    JsonVariant* none = JsonVariantCreateChild(root, "none", JT_NULL);
    JsonVariantRelease(none);
    JsonVariant* rows = JsonVariantCreateChild(root, "rows", JT_ARRAY);
    for (int row = 0; row < 2; ++row) {
        JsonVariant* item = JsonVariantCreateChild(rows, nullptr, JT_OBJECT);
        Adopt(item, "code", JsonVariantCreateString(row == 0 ? "600000" : "000001"));
        Adopt(item, "market", JsonVariantCreateInt(row));
        JsonVariantRelease(item);
    }
    // With no parent given, the new array starts detached and is then adopted, so rows ends as two
    // objects followed by an empty array.
    JsonVariantAdoptChild(rows, JsonVariantCreateChild(nullptr, nullptr, JT_ARRAY));
    JsonVariantRelease(rows);
}

// Saves in two passes: the first, without a buffer, only learns the size, the second writes into a
// buffer one byte larger. The result is cut to the length the second pass reports, so unused zero
// bytes stay out of the seed.
Bytes SaveJson(CJson& json, bool compact, UINT target) {
    int size = 0;
    if (!json.SaveToBuffer(compact, nullptr, 0, &size, target, 936)) std::abort();
    std::string out(static_cast<std::size_t>(size) + 1, '\0');
    int length = 0;
    if (!json.SaveToBuffer(compact, out.data(), size + 1, &length, target, 936)) std::abort();
    return Bytes(out.begin(), out.begin() + length);
}

// json_reader_fuzz's selector: source code page kSources[byte % 5] (0, 936,
// 65001, 1200, 1201), BIG5 target with 0x20, compact writing with 0x40.
std::vector<Seed> JsonTexts() {
    CJson json(JT_OBJECT);
    FillJson(json);
    struct Case {
        const char* name;
        bool compact;
        UINT target;
        // An index into kSources, not a code page: 1 goes with target 936, 2 with 65001, 3 with
        // 1200 and 4 with 1201.
        int source;
        bool big5;
    };
    constexpr Case kCases[] = {
        {"gbk-indented", false, 936, 1, false},    {"gbk-compact-into-big5", true, 936, 0, true},
        {"utf8-compact", true, 65001, 2, false},   {"utf16le-indented", false, 1200, 3, false},
        {"utf16be-compact", true, 1201, 4, false},
    };
    std::vector<Seed> seeds;
    for (const Case& c : kCases) {
        // All three conditions must hold in one byte. For gbk-compact-into-big5, 100 (0x64) fits:
        // 100 % 5 is 0, and both 0x20 and 0x40 are set.
        const std::uint8_t selector = FirstByte([&](int byte) {
            return byte % 5 == c.source && ((byte & 0x20) != 0) == c.big5 && ((byte & 0x40) != 0) == c.compact;
        });
        seeds.push_back({c.name, Join({selector}, SaveJson(json, c.compact, c.target))});
    }
    CJson list(JT_ARRAY);
    JsonVariantAdoptChild(list.m_hRoot, JsonVariantCreateString("only"));
    JsonVariantAdoptChild(list.m_hRoot, JsonVariantCreateDouble(2, -0.5));
    // The selector is written out here: 1 % 5 is 1, which picks 936, the page the text is saved
    // in, and both flag bits are clear.
    seeds.push_back({"array-root", Join({1}, SaveJson(list, true, 936))});
    return seeds;
}

// xml_reader_fuzz's keyed documents are read with this key text.
constexpr char kXmlKey[] = "fuzz key text 123456";

void FillXml(CXML& xml) {
    if (!xml.SetTextByPath("//Trade/Account", "100200") || !xml.SetTextByPath("//Trade/Name", kGbkWords) ||
        !xml.SetAttributeByPath("//Trade/Account", "market", "SH") ||
        !xml.SetAttributeByPath("//Trade", "escaped", "a<b & \"c\"") || !xml.SetIntByPath("//Quote/Refresh", 3)) {
        std::abort();
    }
    HXMLNODE quote = xml.FindOrCreatePath(xml.GetRootElement(), "Quote", FALSE);
    // CDATA carries the angle brackets and ampersand raw, whereas the attribute value above needs
    // them escaped.
    if (!quote || !xml.SetChildComment(quote, "seconds between refreshes") ||
        !xml.SetChildCData(quote, "<raw & text>")) {
        std::abort();
    }
}

// Measures first and then writes, like SaveJson, but into a buffer of exactly the measured size.
// The work code page comes from the document, so the same function serves the 936 and the 950 one.
Bytes SaveXml(CXML& xml, UINT file) {
    int needed = 0;
    if (!xml.SaveToBuffer(nullptr, 0, &needed, xml.GetWorkCodePage(), file)) std::abort();
    std::string out(static_cast<std::size_t>(needed), '\0');
    int length = 0;
    if (!xml.SaveToBuffer(out.data(), needed, &length, xml.GetWorkCodePage(), file)) std::abort();
    return Bytes(out.begin(), out.begin() + length);
}

// The key is an argument of SaveToFile, so this form goes through a file whose bytes are then
// taken as the seed.
Bytes SaveKeyedXml(CXML& xml) {
    return FileBytes(".xml", [&](const std::string& path) {
        return xml.SaveToFile(path.c_str(), kXmlKey, xml.GetWorkCodePage(), 936) != FALSE;
    });
}

// xml_reader_fuzz's selector: byte % 3 picks the buffer, keyed-file or
// CTinyXML reader; bit 1 a BIG5 document, bits 2 and 3 the code page the
// loaded document is written back in.
std::vector<Seed> XmlDocuments() {
    CXML xml("Config", 936);
    FillXml(xml);
    // Bits 2 and 3 are left unconstrained. For kind 2 without BIG5, byte 2 fails because its bit 1
    // is set; 5 fits, as 5 % 3 is 2 and bit 1 is clear, though bit 2 is then set.
    const auto reader = [](int kind, bool big5) {
        return FirstByte([&](int byte) { return byte % 3 == kind && ((byte & 2) != 0) == big5; });
    };
    // A separate document, since the texts of the first are GBK bytes; this one holds only ASCII
    // digits, which are the same in both pages.
    CXML big5("Config", 950);
    if (!big5.SetTextByPath("//Trade/Account", "100200")) std::abort();
    return {
        {"written-gbk", Join({reader(0, false)}, SaveXml(xml, 936))},
        {"written-utf8", Join({reader(0, false)}, SaveXml(xml, 65001))},
        {"written-utf16le", Join({reader(0, false)}, SaveXml(xml, 1200))},
        {"written-utf16be-read-as-big5", Join({reader(0, true)}, SaveXml(xml, 1201))},
        {"written-big5", Join({reader(0, true)}, SaveXml(big5, 950))},
        {"written-keyed", Join({reader(1, false)}, SaveKeyedXml(xml))},
        {"written-gbk-tiny", Join({reader(2, false)}, SaveXml(xml, 936))},
        {"written-utf8-tiny", Join({reader(2, false)}, SaveXml(xml, 65001))},
    };
}

}  // namespace

// Returns pointers to the builders, so no document is written until a caller invokes one.
std::vector<TargetSeeds> DocumentSeeds() {
    return {{"litejson", "json_reader_fuzz", &JsonTexts}, {"litexml", "xml_reader_fuzz", &XmlDocuments}};
}

}  // namespace fuzzseeds
