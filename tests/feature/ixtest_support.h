// Helpers of the IX tests: the IX trace captured into a string, and GBK
// forms of the messages the tests expect.
#pragma once

#include <cstdio>
#include <string>

#include "feature/ixbase.h"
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

}  // namespace ixtest
