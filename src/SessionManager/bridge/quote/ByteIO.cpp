#include "SessionManager/bridge/quote/ByteIO.h"

#include <cstring>

#include <QtEndian>

void LEWriter::U8(qsizetype nAt, quint8 nValue) {
    if (Fits(nAt, 1)) m_bytes[nAt] = static_cast<char>(nValue);
}

void LEWriter::U16(qsizetype nAt, quint16 nValue) {
    if (Fits(nAt, 2)) qToLittleEndian(nValue, m_bytes.data() + nAt);
}

void LEWriter::U32(qsizetype nAt, quint32 nValue) {
    if (Fits(nAt, 4)) qToLittleEndian(nValue, m_bytes.data() + nAt);
}

void LEWriter::F32(qsizetype nAt, float fValue) {
    quint32 nBits = 0;
    std::memcpy(&nBits, &fValue, sizeof nBits);
    U32(nAt, nBits);
}

void LEWriter::Text(qsizetype nAt, QByteArrayView text, qsizetype nWidth) {
    const qsizetype nLength = std::min(text.size(), nWidth);
    if (nLength > 0 && Fits(nAt, nLength)) std::memcpy(m_bytes.data() + nAt, text.data(), static_cast<size_t>(nLength));
}

bool LEReader::Copy(qsizetype nAt, void* pDest, qsizetype nLength) const {
    if (!Has(nAt, nLength)) return false;
    if (nLength > 0) std::memcpy(pDest, m_bytes.data() + nAt, static_cast<size_t>(nLength));
    return true;
}

quint16 LEReader::U16(qsizetype nAt) const {
    return Has(nAt, 2) ? qFromLittleEndian<quint16>(m_bytes.data() + nAt) : 0;
}

quint32 LEReader::U32(qsizetype nAt) const {
    return Has(nAt, 4) ? qFromLittleEndian<quint32>(m_bytes.data() + nAt) : 0;
}

float LEReader::F32(qsizetype nAt) const {
    const quint32 nBits = U32(nAt);
    float fValue = 0;
    std::memcpy(&fValue, &nBits, sizeof fValue);
    return fValue;
}

QByteArray LEReader::Text(qsizetype nAt, qsizetype nWidth) const {
    if (!Has(nAt, nWidth)) return {};
    const QByteArrayView field = m_bytes.sliced(nAt, nWidth);
    const qsizetype nEnd = field.indexOf('\0');
    return (nEnd < 0 ? field : field.first(nEnd)).toByteArray();
}
