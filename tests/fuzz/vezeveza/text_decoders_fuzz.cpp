// Fuzz target of the small decoders of outside text: Base64 (the common
// library's, the user-interface layers' and the XML reader's), URL
// percent-decoding (into a buffer, in place, to GBK), HTTP dates, build
// dates and times, and version texts. The first byte picks the decoder;
// the rest is the text (cut at its first zero byte where a decoder takes a
// terminated text).
//
// Besides "no crash, no sanitizer report" it checks the way back where an
// encoder exists: the bytes of the input encoded and decoded again are the
// input; an HTTP date written from a time value reads as that value; and
// the decoders never give more bytes than their input can hold.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "feature/base64ui.h"
#include "litexml/tinyxml.h"
#include "vezeveza/datetime.h"
#include "vezeveza/encoding.h"
#include "vezeveza/number.h"
#include "vezeveza/sysutil.h"

namespace {

void Base64Common(const std::string& text, const std::uint8_t* data, std::size_t size) {
    std::vector<char> out(text.size() + 2);
    const int decoded = clibBase64Decode(text.c_str(), out.data(), static_cast<int>(out.size()));
    if (decoded < -1 || decoded > static_cast<int>(text.size() * 3 / 4 + 1)) std::abort();
    // The bytes of the input go there and back.
    std::vector<char> encoded(size * 4 / 3 + 8);
    const int length = clibBase64Encode(data, static_cast<int>(size), encoded.data(), static_cast<int>(encoded.size()));
    if (size == 0) return;
    if (length <= 0 || static_cast<std::size_t>(length) >= encoded.size()) std::abort();
    std::vector<char> back(size + 1);
    if (clibBase64Decode(encoded.data(), back.data(), static_cast<int>(back.size())) != static_cast<int>(size) ||
        std::memcmp(back.data(), data, size) != 0) {
        std::abort();
    }
}

void Base64Ui(const std::string& text, const std::uint8_t* data, std::size_t size) {
    DWORD length = 0;
    std::unique_ptr<BYTE[]> bytes(Base64DecodeToNew(text.c_str(), &length, FALSE));
    if (length != text.size() / 4 * 3) std::abort();
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    std::vector<BYTE> out(3 * (text.size() / 4) + 1);
    const int n = Base64DecodeInto(copy.data(), static_cast<int>(text.size()), out.data());
    if (n < 0 || static_cast<std::size_t>(n) > 3 * (text.size() / 4)) std::abort();
    if (size == 0) return;
    std::unique_ptr<char[]> encoded(Base64EncodeToNew(data, static_cast<DWORD>(size)));
    std::unique_ptr<BYTE[]> back(Base64DecodeToNew(encoded.get(), &length, FALSE));
    // Padding decodes to zero bytes behind the input's own.
    if (length < size || length > size + 2 || std::memcmp(back.get(), data, size) != 0) std::abort();
}

void Base64Xml(const std::string& text, const std::uint8_t* data, std::size_t size) {
    std::vector<BYTE> out(text.size() + 4);
    const int n = Base64Decode(text.data(), static_cast<int>(text.size()), out.data(), static_cast<int>(out.size()));
    if (n < -1 || n > static_cast<int>(out.size())) std::abort();
    Base64DecodeText(text.c_str(), out.data(), static_cast<int>(out.size()));
    if (size == 0) return;
    std::vector<char> encoded(size * 4 / 3 + 8);
    const int length = Base64Encode(data, static_cast<int>(size), encoded.data(), static_cast<int>(encoded.size()));
    if (length <= 0) std::abort();
    std::vector<BYTE> back(size + 4);
    if (Base64DecodeText(encoded.data(), back.data(), static_cast<int>(back.size())) != static_cast<int>(size) ||
        std::memcmp(back.data(), data, size) != 0) {
        std::abort();
    }
}

void Url(const std::string& text) {
    std::vector<char> out(text.size() + 1);
    const int n = clibUrlDecode(text.c_str(), out.data(), static_cast<int>(out.size()));
    if (n < 0 || static_cast<std::size_t>(n) > text.size()) std::abort();
    std::string inPlace = text;
    if (std::strlen(clibUrlDecodeInPlace(inPlace.data())) > text.size()) std::abort();
    std::string gbk = text;
    clibUrlDecodeToGbk(gbk.data());
    // A terminated text goes there and back.
    std::vector<char> encoded(text.size() * 3 + 1);
    const int length = clibUrlEncode(text.c_str(), encoded.data(), static_cast<int>(encoded.size()));
    if (length < 0) std::abort();
    std::vector<char> back(text.size() + 1);
    if (clibUrlDecode(encoded.data(), back.data(), static_cast<int>(back.size())) != static_cast<int>(text.size()) ||
        std::memcmp(back.data(), text.c_str(), text.size()) != 0) {
        std::abort();
    }
}

void Dates(const std::string& text, const std::uint8_t* data, std::size_t size) {
    clibParseHttpDate(text.c_str());
    clibParseHttpDateLocal(text.c_str());
    DWORD value = 0;
    clibParseBuildDate(text.c_str(), &value);
    clibParseBuildTime(text.c_str(), &value);
    WORD build = 0;
    clibParseVersionStr(text.c_str(), &build);
    clibStrToVersion(text.c_str());
    if (size < 4) return;
    std::memcpy(&value, data, 4);
    char formatted[64];
    clibFormatHttpDate(value, formatted, sizeof(formatted));
    if (clibParseHttpDate(formatted) != value) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t selector = data[0];
    ++data;
    --size;
    const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    switch (selector % 5) {
        case 0: Base64Common(text, data, size); break;
        case 1: Base64Ui(text, data, size); break;
        case 2: Base64Xml(text, data, size); break;
        case 3: Url(text); break;
        default: Dates(text, data, size); break;
    }
    return 0;
}
