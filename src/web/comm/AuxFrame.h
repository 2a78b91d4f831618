// The frames of the auxiliary socket: the 10-byte request header in front
// of a request body, and the collection of arriving bytes into answers of
// a 16-byte header and a body that may be zlib-compressed. Layouts in
// docs/protocol.md ("Auxiliary socket").
//
// Thread-safety: a reassembler belongs to one client and one thread.
#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>

#include "ui/common/HqResultData.h"

// Bits of the info byte of both headers.
namespace AuxInfo {
inline constexpr std::uint8_t theVersion = 0x0F;
inline constexpr std::uint8_t theCompressed = 0x10;
inline constexpr std::uint8_t theEncrypted = 0x20;
inline constexpr std::uint8_t isMobile = 0x40;
}  // namespace AuxInfo

inline constexpr int kAuxRequestHeader = 10;
inline constexpr int kAuxAnswerHeader = 16;

// The request frame: info byte, object index, request index, the byte 1,
// the length argument twice (cut to 16 bits; the sender's figure, not a
// measured one), then the body as given.
QByteArray AuxRequestFrame(std::uint8_t reqInfo, std::int16_t objIndex, std::int16_t reqIndex, const QByteArray& body,
                           int length);

// One answer collected, or a failure.
struct AuxAnswer {
    // False for an arrival that delivered nothing while no answer was
    // being collected: no header, so no indexes.
    bool hasHeader = true;
    std::uint8_t ansInfo = 0;
    std::int16_t objIndex = 0;
    std::int16_t reqIndex = 0;
    std::int16_t funcId = 0;
    // resultStat 1 with the body (unpacked), or -1 for a failure: nothing
    // arrived, or a compressed body that did not inflate to its length.
    HqResultData result;
    // Header and body as handed on (empty for a failure).
    QByteArray readData;
};

class AuxReassembler {
public:
    // Adds the bytes of one arrival and answers the answers it completes,
    // oldest first (usually none or one). Bytes past a complete answer are
    // kept as the start of the next one. An arrival of nothing while no
    // answer is being collected is a failure without header.
    std::vector<AuxAnswer> Arrival(const QByteArray& bytes);
    // Drops what was being collected.
    void Reset();
    bool Collecting() const { return !m_recvdata.isNull(); }

    // The reassembly state: the buffer, the expected and counted lengths.
    const QByteArray& recvdata() const { return m_recvdata; }
    std::int32_t m_ntotallen = 0;
    std::int32_t m_nlastlen = 0;

private:
    // One answer from the start of the buffer, when it is whole.
    bool Take(AuxAnswer& answer);

    QByteArray m_recvdata;  // null between answers
};
