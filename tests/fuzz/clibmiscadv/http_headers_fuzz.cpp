// Fuzz target of the HTTP answer head reader: the head length scan and
// CHTTPHeaders over arbitrary bytes, with every lookup of what it found.
//
// Besides "no crash, no sanitizer report" it checks that a head ends within
// the data after its blank line, that a parsed head keeps to its limits and
// finds each of its own header names, and that a failed parse leaves the
// object empty.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "clibmiscadv/httpheaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0x7FFFFFFF) return 0;
    // A copy of exactly the input, so that reading past it is a finding.
    std::vector<char> input(data, data + size);
    const char* text = input.empty() ? nullptr : input.data();
    const int length = static_cast<int>(size);

    const int head = clibHttpHeadLength(text, length);
    if (head < 0 || head > length) std::abort();
    if (head > 0 && (text[head - 1] != '\n' || (text[head - 2] != '\n' && text[head - 2] != '\r'))) {
        std::abort();
    }

    CHTTPHeaders headers;
    if (!headers.Parse(text, length)) {
        if (headers.GetCount() != 0 || headers.GetStatusCode() != 0 || *headers.GetStatusText()) {
            std::abort();
        }
        return 0;
    }
    if (headers.GetStatusCode() < 0 || headers.GetStatusCode() > 999) std::abort();
    if (headers.GetCount() > CHTTPHeaders::kMaxLines) std::abort();
    if (std::strlen(headers.GetStatusText()) > size) std::abort();
    for (int i = 0; i < headers.GetCount(); ++i) {
        const char* name = headers.GetName(i);
        const char* value = headers.GetValue(i);
        if (!name || !value || !*name) std::abort();
        if (!headers.Find(name)) std::abort();
    }
    if (headers.GetName(headers.GetCount()) || headers.GetValue(-1)) std::abort();
    if (headers.GetContentLength() < -2) std::abort();
    headers.IsChunked();
    headers.IsConnectionClose();
    return 0;
}
