#include "trade/core/HqBaseDataCodec.h"

#include <QStringDecoder>
#include <QtEndian>

namespace HqBaseDataCodec {

namespace {

class Writer {
public:
    Writer& u8(std::uint8_t value) {
        m_bytes.append(static_cast<char>(value));
        return *this;
    }
    Writer& u16(std::uint16_t value) { return raw(qToLittleEndian(value)); }
    Writer& u32(std::uint32_t value) { return raw(qToLittleEndian(value)); }
    // text in a zero-padded field of size bytes, cut so a terminator fits.
    Writer& text(const QByteArray& text, int size) {
        QByteArray field = text.left(size - 1);
        field.append(QByteArray(size - field.size(), '\0'));
        m_bytes.append(field);
        return *this;
    }
    Writer& zeros(int count) {
        m_bytes.append(QByteArray(count, '\0'));
        return *this;
    }
    QByteArray bytes() const { return m_bytes; }

private:
    template <typename T>
    Writer& raw(T value) {
        m_bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
        return *this;
    }
    QByteArray m_bytes;
};

// The value at offset; the readers check lengths first, so the zero for a
// value past the end is never seen.
template <typename T>
T At(const QByteArray& bytes, qsizetype offset) {
    if (offset < 0 || bytes.size() - offset < static_cast<qsizetype>(sizeof(T))) return T{};
    return qFromLittleEndian<T>(QByteArrayView(bytes).sliced(offset, sizeof(T)).data());
}

// The zero-terminated GB 18030 text fields of one answer, read with one
// decoder that keeps no state from one field to the next.
class Texts {
public:
    explicit Texts(const QByteArray& bytes) : m_bytes(bytes) {}
    QString at(qsizetype offset, qsizetype size) {
        QByteArrayView field = QByteArrayView(m_bytes).sliced(offset, size);
        const qsizetype end = field.indexOf('\0');
        if (end >= 0) field = field.first(end);
        bool ascii = true;
        for (const char c : field) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        return ascii ? QString::fromLatin1(field) : m_decoder.decode(field);
    }

private:
    const QByteArray& m_bytes;
    QStringDecoder m_decoder{"GB18030", QStringConverter::Flag::Stateless};
};

// How many records of size bytes from offset the answer really holds.
qsizetype Fitting(const QByteArray& answer, qsizetype offset, qsizetype size, qint64 announced) {
    if (announced <= 0 || answer.size() <= offset) return 0;
    return std::min<qint64>(announced, (answer.size() - offset) / size);
}

// Where the records of a plain code list lie: the first record's offset, the
// record's size, and in each record (after its market number at 0) the
// offsets and sizes of the code, name and spell texts.
struct CodeRecordLayout {
    qsizetype first, size, code, codeSize, name, nameSize, spell, spellSize;
};

// The announced records of a plain code list that the answer really holds;
// Setcode is the width of the record's market number.
template <typename Setcode>
std::vector<StockInfoKey> ReadCodeRecords(const QByteArray& answer, qint64 announced, const CodeRecordLayout& layout) {
    const qsizetype count = Fitting(answer, layout.first, layout.size, announced);
    std::vector<StockInfoKey> codes;
    codes.reserve(static_cast<std::size_t>(count));
    Texts texts(answer);
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype at = layout.first + i * layout.size;
        StockInfoKey key;
        key.setcode = At<Setcode>(answer, at);
        key.gpcode = texts.at(at + layout.code, layout.codeSize);
        key.gpname = texts.at(at + layout.name, layout.nameSize);
        key.gpspell = texts.at(at + layout.spell, layout.spellSize);
        codes.push_back(key);
    }
    return codes;
}

QByteArray ProbeBody(std::uint16_t function) {
    return Writer().u16(function).u8(8).text("123456", 11).u32(4000).u32(4000).bytes();
}

}  // namespace

QByteArray Probe4600() { return ProbeBody(4600); }
QByteArray BaseInfo4200() { return ProbeBody(4200); }

QByteArray ExtendedBase4623(std::uint64_t qsid, const QString& version) {
    const auto scaled = static_cast<std::uint32_t>(version.toFloat() * 1000);
    return Writer().u16(4623).u8(4).u8(0).text(QByteArray::number(qsid), 11).u8(39).u32(scaled).zeros(50).bytes();
}

QByteArray Codes4210(std::uint16_t market, std::uint16_t first) {
    return Writer().u16(4210).u16(market).u16(first).u16(kCodePage).bytes();
}

QByteArray Codes4682(std::uint8_t market, std::uint32_t first) {
    return Writer().u16(4682).u8(market).u32(first).u32(kCodePage).u32(0).bytes();
}

QByteArray ExtendedCodes9205(std::uint32_t first) { return Writer().u16(9205).u32(first).u16(kCodePage).bytes(); }

QByteArray Version4622() { return Writer().u16(4622).u16(4).u16(4).u16(4).bytes(); }

QByteArray FileLength4629(const QString& name) { return Writer().u16(4629).u32(0).text(name.toUtf8(), 100).bytes(); }

QByteArray FilePart4631(const QString& name, std::uint32_t position, std::uint32_t length) {
    return Writer().u16(4631).u32(1).u32(position).u32(std::min(length, kMaxFilePart)).text(name.toUtf8(), 100).bytes();
}

bool ProbeAnswerComplete(const QByteArray& answer) {
    return answer.size() >= 14 && answer.size() == At<std::uint16_t>(answer, 12) + 16;
}

std::optional<BaseInfo> ReadBaseInfo4200(const QByteArray& answer) {
    if (answer.size() < 67) return std::nullopt;
    return BaseInfo{At<std::uint32_t>(answer, 5), At<std::uint32_t>(answer, 9), At<std::uint8_t>(answer, 45),
                    At<std::uint16_t>(answer, 63), At<std::uint16_t>(answer, 65)};
}

std::optional<ExtendedBase> ReadExtendedBase4623(const QByteArray& answer, bool standard) {
    if (answer.isEmpty()) return std::nullopt;
    ExtendedBase base;
    base.ok = At<std::uint8_t>(answer, 0) == 1;
    if (!base.ok) {
        if (answer.size() < 5) return std::nullopt;
        base.error = At<std::uint32_t>(answer, 1);
        return base;
    }
    if (answer.size() < (standard ? 87 : 63)) return std::nullopt;
    base.major = At<std::uint16_t>(answer, 5);
    base.minor = At<std::uint16_t>(answer, 7);
    base.forceUpgrade = At<std::uint8_t>(answer, 9);
    base.base.date = At<std::uint32_t>(answer, 22);
    base.base.time = At<std::uint32_t>(answer, 26);
    base.base.yesterday = At<std::uint8_t>(answer, 62);
    if (standard) {
        base.base.szCount = At<std::uint32_t>(answer, 79);
        base.base.shCount = At<std::uint32_t>(answer, 83);
    }
    return base;
}

std::vector<StockInfoKey> ReadCodes4210(const QByteArray& answer) {
    if (answer.size() < 2) return {};
    return ReadCodeRecords<std::uint16_t>(answer, At<std::int16_t>(answer, 0), {2, 30, 2, 6, 10, 8, 26, 4});
}

std::vector<StockInfoKey> ReadCodes4682(const QByteArray& answer) {
    if (answer.size() < 8) return {};
    return ReadCodeRecords<std::uint8_t>(answer, At<std::uint32_t>(answer, 4), {8, 35, 1, 6, 7, 16, 23, 8});
}

std::vector<StockInfoKey> ReadExtendedCodes9205(const QByteArray& answer) {
    if (answer.size() < 6) return {};
    const qsizetype count = Fitting(answer, 6, 64, At<std::uint16_t>(answer, 4));
    std::vector<StockInfoKey> codes;
    codes.reserve(static_cast<std::size_t>(count));
    Texts texts(answer);
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype at = 6 + i * 64;
        StockInfoKey key;
        key.BigMarket = At<std::uint8_t>(answer, at);
        key.setcode = At<std::uint8_t>(answer, at + 1);
        key.DocNum = At<std::uint8_t>(answer, at + 2);
        key.SubType = At<std::uint16_t>(answer, at + 3);
        key.gpcode = texts.at(at + 5, 9);
        key.gpname = texts.at(at + 14, 17);
        key.gpspell = texts.at(at + 31, 9);
        key.Unit = At<float>(answer, at + 40);
        key.AmoUnit = At<float>(answer, at + 44);
        key.IsNeedJustCJL = At<std::uint8_t>(answer, at + 48);
        key.SubMarket = At<std::int8_t>(answer, at + 49);
        key.QHVol_BaseRate = static_cast<std::int32_t>(At<std::uint32_t>(answer, at + 56));
        key.BondType = At<std::uint32_t>(answer, at + 56);
        key.QHPrice_MinRate = At<std::int16_t>(answer, at + 60);
        key.QHPrice_UPDownRate = At<std::int8_t>(answer, at + 62);
        key.BondMarket = At<std::uint32_t>(answer, at + 60);
        codes.push_back(key);
    }
    return codes;
}

std::optional<VersionInfo> ReadVersion4622(const QByteArray& answer) {
    if (answer.size() < 21) return std::nullopt;
    return VersionInfo{At<std::uint16_t>(answer, 16), At<std::uint16_t>(answer, 18), At<std::uint8_t>(answer, 20)};
}

bool IsNewerVersion(std::uint16_t major, std::uint16_t minor, const QString& programVersion) {
    const QString host = QStringLiteral("%1.%2").arg(major).arg(minor, 2, 10, QLatin1Char('0'));
    return host.toFloat() > programVersion.toFloat();
}

std::optional<FileLength> ReadFileLength4629(const QByteArray& answer) {
    if (answer.size() < 8) return std::nullopt;
    FileLength file{At<std::uint32_t>(answer, 4), {}};
    if (answer.size() > 9 && answer.at(8) != 0 && answer.at(9) != 0) {
        QByteArray text = answer.mid(9, 32);
        const qsizetype end = text.indexOf('\0');
        if (end >= 0) text.truncate(end);
        file.md5 = QString::fromLatin1(text);
    }
    return file;
}

std::optional<QByteArray> ReadFilePart4631(const QByteArray& answer) {
    if (answer.size() < 8 || At<std::uint32_t>(answer, 0) != 1) return std::nullopt;
    const std::uint32_t length = At<std::uint32_t>(answer, 4);
    if (answer.size() - 8 < static_cast<qsizetype>(length)) return std::nullopt;
    return answer.mid(8, length);
}

}  // namespace HqBaseDataCodec
