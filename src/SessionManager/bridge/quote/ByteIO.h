// Little-endian bytes of the bridge's binary quote requests and answers: a
// writer over a zero-filled body of fixed size, and a reader that never
// reads outside its bytes.
//
// Writes that would not fit are dropped (the body keeps its size); reads
// outside the bytes answer false, or 0 and an empty text. Texts are written
// cut at their field width and zero-padded.
//
// Thread-safety: a value type; one thread per object.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

class LEWriter {
public:
    // A body of nSize zero bytes.
    explicit LEWriter(qsizetype nSize) : m_bytes(nSize, '\0') {}

    void U8(qsizetype nAt, quint8 nValue);
    void U16(qsizetype nAt, quint16 nValue);
    void I16(qsizetype nAt, qint16 nValue) { U16(nAt, static_cast<quint16>(nValue)); }
    void U32(qsizetype nAt, quint32 nValue);
    void I32(qsizetype nAt, qint32 nValue) { U32(nAt, static_cast<quint32>(nValue)); }
    void F32(qsizetype nAt, float fValue);
    // The bytes of the text, at most nWidth of them; the rest stays zero.
    void Text(qsizetype nAt, QByteArrayView text, qsizetype nWidth);

    const QByteArray& Bytes() const { return m_bytes; }
    QByteArray Take() { return std::move(m_bytes); }

private:
    bool Fits(qsizetype nAt, qsizetype nLength) const {
        return nAt >= 0 && nLength >= 0 && nAt <= m_bytes.size() - nLength;
    }

    QByteArray m_bytes;
};

class LEReader {
public:
    explicit LEReader(QByteArrayView bytes) : m_bytes(bytes) {}

    qsizetype Size() const { return m_bytes.size(); }
    // True when nLength bytes from nAt lie wholly inside the bytes.
    bool Has(qsizetype nAt, qsizetype nLength) const {
        return nAt >= 0 && nLength >= 0 && nAt <= m_bytes.size() - nLength;
    }
    // Copies nLength bytes from nAt when they lie wholly inside; else
    // copies nothing and answers false.
    bool Copy(qsizetype nAt, void* pDest, qsizetype nLength) const;

    // 0 when outside.
    quint8 U8(qsizetype nAt) const { return Has(nAt, 1) ? static_cast<quint8>(m_bytes[nAt]) : 0; }
    qint8 I8(qsizetype nAt) const { return static_cast<qint8>(U8(nAt)); }
    quint16 U16(qsizetype nAt) const;
    qint16 I16(qsizetype nAt) const { return static_cast<qint16>(U16(nAt)); }
    quint32 U32(qsizetype nAt) const;
    qint32 I32(qsizetype nAt) const { return static_cast<qint32>(U32(nAt)); }
    float F32(qsizetype nAt) const;
    // The field's bytes up to the first zero byte; empty when the field does
    // not lie wholly inside.
    QByteArray Text(qsizetype nAt, qsizetype nWidth) const;

private:
    QByteArrayView m_bytes;
};
