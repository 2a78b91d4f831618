// Seeds of the IX readers: dictionaries exported by the dictionary, request
// and answer texts written by the IX writer, values encoded by its encoder,
// and MIX, JSON-MIX and XML-MIX texts written from what was read.
#include <cstdlib>
#include <cstring>
#include <string>

#include "feature/ixcommon.h"
#include "feature/ixdict.h"
#include "feature/wtcache.h"
#include "fuzz/feature/rows_dictionary.h"
#include "seeds/seed_writer.h"

namespace fuzzseeds {
namespace {

// ix_reader_fuzz's readers (the first byte).
enum Reader : std::uint8_t { kDictionary = 0, kText = 1, kDecode = 2, kAnswer = 3, kMerge = 4, kMix = 5 };

Seed Input(const char* name, Reader reader, std::uint8_t options, const std::string& text) {
    return {name, Join({reader, options}, text)};
}

void Check(BOOL ok) {
    if (!ok) std::abort();
}

// The fuzz rows' dictionary with names and widths, as a server exports it.
std::string Dictionary(WORD option) {
    CIXDict dict(5, 6);
    RegisterFuzzRows(dict, true);
    IXFIELDINFO more{};
    more.wFieldID = 122;
    more.byType = 10;
    more.wWidth = 12;
    std::strncpy(more.szName, "name", sizeof(more.szName) - 1);
    Check(dict.RegisterFieldInfos(&more, 1, FALSE));
    const WORD ids[] = {120, 122};
    Check(dict.RegisterStruct(9, ids, 2, FALSE));
    std::string out(4096, '\0');
    DWORD used = 0;
    Check(dict.ExportToBuf(reinterpret_cast<BYTE*>(out.data()), static_cast<DWORD>(out.size()), option, &used));
    out.resize(used);
    return out;
}

std::string TextOf(const CIXCommon& ds) { return std::string(ds.GetBuffer(), ds.GetBufferLength()); }

// A request of keyed fields and two rows (tags, dynamic fields).
std::string Request() {
    std::string buffer(4096, '\0');
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    Check(ds.CreateStructAs("1234", buffer.data(), 0, static_cast<DWORD>(buffer.size()), IXMODE_WRITE, 0xB12) &&
          ds.InitBuffer());
    Check(ds.SetItemValue("code", "600000") && ds.SetItemValue("qty", "100") && ds.SetItemValue("memo", "a|b\\c"));
    Check(ds.AddEOL());
    Check(ds.SetItemValue("code", "000001") && ds.SetItemValue("qty", "-200") && ds.SetItemValue("memo", ""));
    Check(ds.AddEOL() && ds.SetEOR());
    return TextOf(ds);
}

// An answer of the fuzz rows' struct: with the dictionary, rows only; without
// it, with tags and a return line, and field infos when the options ask.
std::string Answer(CIXDict* dict, DWORD pkgOpt) {
    std::string buffer(4096, '\0');
    CIXCommon ds(dict, static_cast<CWtCache*>(nullptr));
    Check(ds.CreateStructAs("1235", buffer.data(), 0, static_cast<DWORD>(buffer.size()), IXMODE_WRITE, pkgOpt) &&
          ds.InitBuffer());
    if (pkgOpt & IXPKGOPT_FIELDINFOS) {
        IXFIELDINFO infos[2] = {};
        infos[0].wFieldID = 120;
        std::strncpy(infos[0].szName, "Code", sizeof(infos[0].szName) - 1);
        infos[1].wFieldID = 121;
        infos[1].byHidden = 1;
        std::strncpy(infos[1].szName, "Qty", sizeof(infos[1].szName) - 1);
        Check(ds.AddField(&infos[0], nullptr) && ds.AddField(&infos[1], nullptr));
    } else if (!dict) {
        Check(ds.AddField(120, "code") && ds.AddField(121, "qty"));
    }
    const char* rows[][2] = {{"600000", "100"}, {"000001", "a|b\r\n"}, {"", "-3"}};
    for (const auto& row : rows) Check(ds.AddItemValue(row[0]) && ds.AddItemValue(row[1]) && ds.AddEOL());
    if (!dict) Check(ds.SetReturn(0, "ok", 3));
    return TextOf(ds);
}

using SaveForm = BOOL (CIXCommon::*)(BOOL, const char*, char*, DWORD*);

// A written IX text read back and written in a MIX form (MIX, JSON-MIX or
// XML-MIX).
std::string MixForm(const std::string& written, BOOL bRequest, SaveForm save, const char* structName) {
    std::string text = written;
    CIXCommon in(nullptr, static_cast<CWtCache*>(nullptr));
    const char* name = bRequest ? "1234" : "1235";
    Check(bRequest ? in.CreateStructToHostRead(name, text.data(), static_cast<DWORD>(text.size()))
                   : in.CreateStructToNodeRead(name, text.data(), static_cast<DWORD>(text.size())));
    std::string out(8192, '\0');
    DWORD size = static_cast<DWORD>(out.size());
    Check((in.*save)(bRequest, structName, out.data(), &size));
    out.resize(size);
    return out;
}

std::string Mix(const std::string& written, BOOL bRequest) {
    return MixForm(written, bRequest, &CIXCommon::SaveToMIX, "");
}

// A value through the encoder: options bit 0 enciphers, bit 1 is Base64.
Seed Encoded(const char* name, std::uint8_t options, const std::string& value) {
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    std::string out(value.size() * 6 + 64, '\0');
    DWORD length = 0, needed = 0;
    int error = 0;
    Check(ds.IXTryEncode(value.data(), static_cast<WORD>(value.size()), options & 1, (options >> 1) & 1, FALSE,
                         out.data(), static_cast<DWORD>(out.size()), &length, &needed, &error));
    out.resize(length);
    return Input(name, kDecode, options, out);
}

std::vector<Seed> IxReaderInputs() {
    CIXDict rows;
    RegisterFuzzRows(rows, true);
    const std::string request = Request();
    const std::string answer = Answer(nullptr, 0x922);
    // Text reader options: index 5 of its table is a tagged request, index 2
    // a tagged answer.
    // Answer reader options: bit 0 the rows' dictionary, bits 1 and 2 the
    // table {answer, nested, answer with LF, nested with CR}.
    return {
        Input("exported-dictionary", kDictionary, 0, Dictionary(4)),
        Input("exported-dictionary-bare", kDictionary, 1, Dictionary(0)),
        Input("written-request", kText, 5, request),
        Input("written-answer", kText, 2, answer),
        Input("written-rows-with-dictionary", kAnswer, 1, Answer(&rows, IXPKGOPT_KIND_2X | IXPKGOPT_ANSWER)),
        Input("written-rows-lf-with-dictionary", kAnswer, 1 | 2 << 1,
              Answer(&rows, IXPKGOPT_KIND_2X | IXPKGOPT_ANSWER | IXPKGOPT_LF)),
        Input("written-tagged-answer", kAnswer, 0, answer),
        Input("written-page-to-merge", kMerge, 1, Answer(&rows, IXPKGOPT_KIND_2X | IXPKGOPT_ANSWER)),
        Input("written-lf-page-to-merge", kMerge, 1 | 2,
              Answer(&rows, IXPKGOPT_KIND_2X | IXPKGOPT_ANSWER | IXPKGOPT_LF)),
        Input("mix-of-written-request", kMix, 1, Mix(request, TRUE)),
        Input("mix-of-written-answer", kMix, 0, Mix(Answer(nullptr, 0xD22), FALSE)),
        Encoded("encoded-separators", 0, "a|b\\c\r\n"),
        Encoded("encoded-enciphered", 1, "secret 123"),
        Encoded("encoded-base64", 2, std::string("\x00\x01\xFF|", 4)),
    };
}

// ix_loaders_fuzz's selector: byte % 10 picks the loader (0 JSON-MIX,
// 1 XML-MIX, 2 MIX, 3 IX text through the fuzz rows' dictionary); bit 4
// reads a request.
Seed Loader(const char* name, std::uint8_t loader, BOOL bRequest, const std::string& text) {
    const std::uint8_t selector =
        FirstByte([&](int byte) { return byte % 10 == loader && ((byte >> 4) & 1) == (bRequest ? 1 : 0); });
    return {name, Join({selector}, text)};
}

std::vector<Seed> IxLoaderInputs() {
    CIXDict rows;
    RegisterFuzzRows(rows, false);
    const std::string request = Request();
    const std::string answer = Answer(nullptr, 0xD22);
    const auto json = static_cast<SaveForm>(&CIXCommon::SaveToJSONMIX);
    return {
        Loader("json-mix-of-written-answer", 0, FALSE, MixForm(answer, FALSE, json, "9")),
        Loader("json-mix-of-written-request", 0, TRUE, MixForm(request, TRUE, json, "9")),
        Loader("xml-mix-of-written-answer", 1, FALSE, MixForm(answer, FALSE, &CIXCommon::SaveToXMLMIX, "9")),
        Loader("xml-mix-of-written-request", 1, TRUE, MixForm(request, TRUE, &CIXCommon::SaveToXMLMIX, "9")),
        Loader("mix-of-written-answer", 2, FALSE, Mix(answer, FALSE)),
        Loader("mix-of-written-request", 2, TRUE, Mix(request, TRUE)),
        Loader("written-rows-of-the-dictionary", 3, FALSE, Answer(&rows, IXPKGOPT_KIND_2X | IXPKGOPT_ANSWER)),
    };
}

}  // namespace

std::vector<TargetSeeds> IxSeeds() {
    return {{"feature", "ix_reader_fuzz", &IxReaderInputs}, {"feature", "ix_loaders_fuzz", &IxLoaderInputs}};
}

}  // namespace fuzzseeds
