// The four damages a crash, a disk fault or another program leave on a
// user's file, as the start-up tests apply them.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

namespace kivtest {

enum class FileDamage { Truncated, Zeroed, RandomBytes, Reencoded };

inline constexpr FileDamage kFileDamages[] = {FileDamage::Truncated, FileDamage::Zeroed, FileDamage::RandomBytes,
                                              FileDamage::Reencoded};

inline const char* FileDamageName(FileDamage damage) {
    switch (damage) {
        case FileDamage::Truncated: return "truncated";
        case FileDamage::Zeroed: return "zeroed";
        case FileDamage::RandomBytes: return "random bytes";
        case FileDamage::Reencoded: return "re-encoded";
    }
    return "";
}

// Truncated: cut a little past its half; zeroed and random bytes: every
// byte, the size kept; re-encoded: its text (UTF-8, or else GB 18030) saved
// again by another program as UTF-16 with its byte order mark.
inline std::string DamagedBytes(const std::string& bytes, FileDamage damage) {
    switch (damage) {
        case FileDamage::Truncated: return bytes.substr(0, bytes.size() / 2 + 3);
        case FileDamage::Zeroed: return std::string(bytes.size(), '\0');
        case FileDamage::RandomBytes: {
            std::mt19937 random(20261231);
            std::string noise(bytes.size(), '\0');
            for (char& byte : noise) byte = static_cast<char>(random() & 0xFF);
            return noise;
        }
        case FileDamage::Reencoded: {
            QStringDecoder utf8(QStringDecoder::Utf8);
            QString text = utf8.decode(QByteArray::fromStdString(bytes));
            if (utf8.hasError()) text = QStringDecoder("GB18030").decode(QByteArray::fromStdString(bytes));
            QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
            return QByteArray(utf16.encode(text)).toStdString();
        }
    }
    return bytes;
}

}  // namespace kivtest
