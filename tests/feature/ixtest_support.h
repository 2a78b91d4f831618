// Helpers of the IX tests: the IX trace captured into a string, and GBK
// forms of the messages the tests expect.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "feature/ixbase.h"
#include "feature/ixcommon.h"
#include "vezeveza/encoding.h"

namespace ixtest {

// Turns the IX trace on and captures what it writes while alive.
class CapturedTrace {
public:
    CapturedTrace() : m_pFile(std::tmpfile()) {
        IXSetLogStream(m_pFile);
        IXSetTraceEnabled(1);
    }
    ~CapturedTrace() {
        IXSetTraceEnabled(0);
        IXSetLogStream(nullptr);
        if (m_pFile) std::fclose(m_pFile);
    }
    CapturedTrace(const CapturedTrace&) = delete;
    CapturedTrace& operator=(const CapturedTrace&) = delete;

    std::string Text() const {
        std::string text;
        std::fflush(m_pFile);
        std::rewind(m_pFile);
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), m_pFile)) > 0) text.append(buffer, n);
        return text;
    }
    // True when the trace holds the message (given in UTF-8, traced in GBK).
    bool Has(const std::string& utf8) const { return Text().find(Gbk(utf8)) != std::string::npos; }

    static std::string Gbk(const std::string& utf8) {
        std::string out(utf8.size() + 1, '\0');
        int n = clibUtf8ToGbk(utf8.data(), static_cast<int>(utf8.size()), out.data(), static_cast<int>(out.size()));
        out.resize(static_cast<std::size_t>(n));
        return out;
    }

private:
    FILE* m_pFile;
};

// The text a data set holds, its used length.
inline std::string TextOf(const CIXCommon& ds) {
    return ds.GetBuffer() ? std::string(ds.GetBuffer(), ds.GetBufferLength()) : std::string();
}

// A received text kept alive beside the data set that reads it.
struct Received {
    explicit Received(const std::string& text, CIXDict* pDict = nullptr, CWtCache* pCache = nullptr)
        : bytes(text.begin(), text.end()), ds(pDict, pCache) {}
    char* Data() { return bytes.data(); }
    DWORD Length() const { return static_cast<DWORD>(bytes.size()); }

    std::vector<char> bytes;
    CIXCommon ds;
};

}  // namespace ixtest
