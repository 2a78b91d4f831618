// Helpers of the quote pairs' tests: an independent little-endian body for
// the golden tables, and the decoded value of a parser as a dictionary or a
// list.
#pragma once

#include <cstring>
#include <string>

#include <QByteArray>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "SessionManager/bridge/quote/PairDecode.h"
#include "bridge_fixture.h"

namespace bridgetest {

// A zero-filled body of fixed size and the fields put into it.
class Bytes {
public:
    explicit Bytes(int nSize) : m_bytes(nSize, '\0') {}
    Bytes& U8(int at, unsigned v) { return Put(at, v, 1); }
    Bytes& U16(int at, unsigned v) { return Put(at, v, 2); }
    Bytes& U32(int at, quint32 v) { return Put(at, v, 4); }
    Bytes& F32(int at, float f) {
        quint32 v = 0;
        std::memcpy(&v, &f, 4);
        return Put(at, v, 4);
    }
    Bytes& Text(int at, const QByteArray& text) {
        std::memcpy(m_bytes.data() + at, text.constData(), static_cast<size_t>(text.size()));
        return *this;
    }
    QByteArray Hex() const { return m_bytes.toHex(); }
    const QByteArray& Get() const { return m_bytes; }

private:
    Bytes& Put(int at, quint32 v, int n) {
        for (int i = 0; i < n; ++i) m_bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return *this;
    }
    QByteArray m_bytes;
};

struct BodyCase {
    const char* pszName;
    QVariantMap request;
    Bytes expected;
};

inline QVariantMap MapOf(const PairDecoded& d) { return d.value.toMap(); }
inline QVariantList ListOf(const PairDecoded& d) { return d.value.toList(); }
inline QByteArray FromStd(const std::string& s) { return QByteArray::fromStdString(s); }

// The bridge with its quote session connected, answering its last job.
class PairCallsFixture : public QuoteSessionFixture {
protected:
    // Answers the last job with the bytes (none: an answer without body)
    // and runs the main thread's queue.
    void AnswerLast(const QByteArray& bytes) {
        RecordingJob* pJob = quotes->executed.back();
        auto* pAnswer = new RecordingJob(pJob->cls, pJob->jobData, 5);
        pAnswer->body = bytes;
        quotes->Deliver(kiv::mobile::E_JobComplete, pAnswer);
        pAnswer->Release();
        RunPosted();
    }
};

}  // namespace bridgetest
