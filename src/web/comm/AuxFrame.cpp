#include "web/comm/AuxFrame.h"

#include <zlib.h>

namespace {

// The bytes an answer needs before its header is read; fields past them
// that have not arrived read as 0.
constexpr int kHeaderReadable = 10;

void PutU16(QByteArray& out, std::uint16_t value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>(value >> 8));
}

// A 16-bit field of the buffer; 0 when it lies beyond the bytes received.
std::uint16_t U16At(const QByteArray& data, int offset) {
    if (offset + 2 > data.size()) return 0;
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(data[offset]) |
                                      static_cast<std::uint8_t>(data[offset + 1]) << 8);
}

}  // namespace

QByteArray AuxRequestFrame(std::uint8_t reqInfo, std::int16_t objIndex, std::int16_t reqIndex, const QByteArray& body,
                           int length) {
    QByteArray frame;
    frame.reserve(kAuxRequestHeader + body.size());
    frame.append(static_cast<char>(reqInfo));
    PutU16(frame, static_cast<std::uint16_t>(objIndex));
    PutU16(frame, static_cast<std::uint16_t>(reqIndex));
    frame.append('\x01');
    PutU16(frame, static_cast<std::uint16_t>(length));
    PutU16(frame, static_cast<std::uint16_t>(length));
    frame.append(body);
    return frame;
}

void AuxReassembler::Reset() {
    m_recvdata = QByteArray();
    m_ntotallen = 0;
    m_nlastlen = 0;
}

std::vector<AuxAnswer> AuxReassembler::Arrival(const QByteArray& bytes) {
    std::vector<AuxAnswer> answers;
    const bool existed = !m_recvdata.isNull();
    if (existed) {
        m_recvdata.append(bytes);
    } else {
        m_recvdata = bytes.isNull() ? QByteArray("") : bytes;
    }
    // The counted length spares re-reading the header of a long answer for
    // every short arrival.
    if (existed && m_ntotallen > m_nlastlen) {
        if (bytes.size() < m_ntotallen - m_nlastlen) {
            m_nlastlen += static_cast<std::int32_t>(bytes.size());
            return answers;
        }
        m_nlastlen = m_ntotallen;
    } else {
        m_ntotallen = static_cast<std::int32_t>(m_recvdata.size());
        m_nlastlen = 0;
    }
    if (m_recvdata.isEmpty()) {
        AuxAnswer failure;
        failure.hasHeader = false;
        failure.result.setResultStat(-1);
        answers.push_back(failure);
        Reset();
        return answers;
    }
    AuxAnswer answer;
    while (Collecting() && Take(answer)) {
        answers.push_back(answer);
        answer = AuxAnswer();
    }
    return answers;
}

bool AuxReassembler::Take(AuxAnswer& answer) {
    // Short of a readable header, wait for the bytes that complete it: an
    // answer whose first arrival held fewer than 10 bytes must not wait
    // for as many bytes again as it had, which may never come.
    if (m_recvdata.size() < kHeaderReadable) {
        m_nlastlen = static_cast<std::int32_t>(m_recvdata.size());
        m_ntotallen = kHeaderReadable;
        return false;
    }
    // Both lengths are unsigned: a body of 32,768 bytes or more would
    // otherwise read as negative and never complete.
    const int packed = U16At(m_recvdata, 12);
    const int unpacked = U16At(m_recvdata, 14);
    if (m_recvdata.size() < kAuxAnswerHeader + packed) {
        m_nlastlen = static_cast<std::int32_t>(m_recvdata.size());
        m_ntotallen = kAuxAnswerHeader + packed;
        return false;
    }
    answer.ansInfo = static_cast<std::uint8_t>(m_recvdata[4]);
    answer.objIndex = static_cast<std::int16_t>(U16At(m_recvdata, 5));
    answer.reqIndex = static_cast<std::int16_t>(U16At(m_recvdata, 7));
    answer.funcId = static_cast<std::int16_t>(U16At(m_recvdata, 10));

    const QByteArray header = m_recvdata.left(kAuxAnswerHeader);
    const QByteArray body = m_recvdata.mid(kAuxAnswerHeader, packed);
    const QByteArray rest = m_recvdata.mid(kAuxAnswerHeader + packed);
    if (rest.isEmpty()) {
        Reset();
    } else {
        m_recvdata = rest;
    }

    QByteArray content = body;
    if (answer.ansInfo & AuxInfo::theCompressed) {
        content = QByteArray(unpacked, '\0');
        uLongf size = static_cast<uLongf>(unpacked);
        const int rc = uncompress(reinterpret_cast<Bytef*>(content.data()), &size,
                                  reinterpret_cast<const Bytef*>(body.constData()), static_cast<uLong>(body.size()));
        if (rc != Z_OK || size != static_cast<uLongf>(unpacked)) {
            answer.result.setResultStat(-1);
            return true;
        }
    }
    answer.readData = header + content;
    answer.result.setResultStat(1);
    answer.result.setReceiveLen(static_cast<std::int32_t>(content.size()));
    if (!content.isEmpty()) answer.result.setResultData(content);
    return true;
}
