// CAuxService: the auxiliary socket protocol on the quote port. A link
// whose first bytes form an auxiliary request (byte 0 zero, byte 5 one,
// the two lengths at 6 and 8 equal) speaks it for good: each request (a
// 10-byte header and a body whose first 16 bits are the function number)
// is answered in order with the 16-byte answer header and the function's
// body, zlib-compressed (info bit 0x10) from 1 KiB on. Layouts in
// docs/protocol.md ("Auxiliary socket").
//
// Functions are rows of one table by number; the F10 functions 4211 and
// 4212 and the block information 4632 are answered as on the quote
// session. An unknown function gets an empty body (and a log line); a
// malformed header closes that link only.
//
// Thread-safety: the table is filled before serving; Feed runs on the
// server's thread.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "vezeveza/gnu2win.h"

namespace market {

class CQuoteAnswers;

class CAuxService {
public:
    // A function's answer body for a request body (both with the function
    // number in front).
    using Handler = std::function<std::string(const std::string& body)>;

    // Bodies from this size on go compressed.
    static constexpr std::size_t kCompressFrom = 1024;

    explicit CAuxService(CQuoteAnswers& answers);

    // Adds (or replaces) the row of a function.
    void AddFunction(int nFunc, Handler handler);
    bool Serves(int nFunc) const { return m_table.count(nFunc) != 0; }

    // 1 when the bytes begin an auxiliary request, 0 when they cannot, -1
    // while fewer than 10 bytes have come.
    static int Classify(const std::string& head);
    // Answers every whole request at the front of pending (removing them);
    // sets *pClose for a malformed header.
    std::string Feed(std::string& pending, BOOL* pClose);

    // The answer frame of one request: header fields echoed, body packed
    // when long enough.
    static std::string AnswerFrame(const std::string& requestHeader, int nFunc, const std::string& body);

private:
    std::map<int, Handler> m_table;
};

}  // namespace market
