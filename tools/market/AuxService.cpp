#include "market/AuxService.h"

#include <cstdio>

#include <zlib.h>

#include "market/QuoteAnswers.h"

namespace market {

namespace {

constexpr std::size_t kRequestHeader = 10;
constexpr std::size_t kLargestBody = 65535;

int U16(const std::string& s, std::size_t at) {
    return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8;
}

void PutU16(std::string& out, int v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// An answer body of the quote session, or nothing for an error.
CAuxService::Handler FromQuoteAnswers(CQuoteAnswers& answers, int nFunc) {
    return [&answers, nFunc](const std::string& body) {
        const Reply reply = answers.Redirect(nFunc, body);
        return reply.m_nError == 0 ? reply.m_body : std::string();
    };
}

}  // namespace

CAuxService::CAuxService(CQuoteAnswers& answers) {
    for (int nFunc : {4211, 4212, 4632}) AddFunction(nFunc, FromQuoteAnswers(answers, nFunc));
}

void CAuxService::AddFunction(int nFunc, Handler handler) { m_table[nFunc] = std::move(handler); }

int CAuxService::Classify(const std::string& head) {
    if (!head.empty() && head[0] != 0) return 0;
    if (head.size() < kRequestHeader) return -1;
    return head[5] == 1 && U16(head, 6) == U16(head, 8) ? 1 : 0;
}

std::string CAuxService::AnswerFrame(const std::string& requestHeader, int nFunc, const std::string& body) {
    std::string packed = body;
    int nInfo = 0;
    if (body.size() >= kCompressFrom) {
        uLongf nSize = compressBound(static_cast<uLong>(body.size()));
        std::string out(nSize, '\0');
        if (compress2(reinterpret_cast<Bytef*>(out.data()), &nSize, reinterpret_cast<const Bytef*>(body.data()),
                      static_cast<uLong>(body.size()), Z_BEST_SPEED) == Z_OK) {
            out.resize(nSize);
            packed = std::move(out);
            nInfo = 0x10;
        }
    }
    std::string frame(4, '\0');
    frame.push_back(static_cast<char>(nInfo));
    frame.append(requestHeader, 1, 4);  // object and request index
    frame.push_back('\0');
    PutU16(frame, nFunc);
    PutU16(frame, static_cast<int>(packed.size()));
    PutU16(frame, static_cast<int>(body.size()));
    return frame + packed;
}

std::string CAuxService::Feed(std::string& pending, BOOL* pClose) {
    std::string out;
    while (pending.size() >= kRequestHeader) {
        if (Classify(pending) != 1) {
            std::fprintf(stderr, "kiv-market: malformed auxiliary request header, link closed\n");
            *pClose = TRUE;
            pending.clear();
            return out;
        }
        const std::size_t nLength = static_cast<std::size_t>(U16(pending, 6));
        if (pending.size() < kRequestHeader + nLength) break;
        const std::string header = pending.substr(0, kRequestHeader);
        const std::string body = pending.substr(kRequestHeader, nLength);
        pending.erase(0, kRequestHeader + nLength);
        const int nFunc = body.size() >= 2 ? U16(body, 0) : 0;
        std::string answer;
        const auto it = m_table.find(nFunc);
        if (it == m_table.end()) {
            std::fprintf(stderr, "kiv-market: auxiliary function %d is not served\n", nFunc);
        } else {
            answer = it->second(body);
        }
        std::string frame = AnswerFrame(header, nFunc, answer);
        if (frame.size() - 16 > kLargestBody || answer.size() > kLargestBody) {
            std::fprintf(stderr, "kiv-market: auxiliary answer of %d too long, sent empty\n", nFunc);
            frame = AnswerFrame(header, nFunc, std::string());
        }
        out += frame;
    }
    return out;
}

}  // namespace market
