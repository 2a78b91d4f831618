// KivQsCfg: the reader and writer of the broker settings file
// "syscfg/qscfg.ini" of the home folder, and of any other INI file of the
// home folder through the variants that take an IniFilePath. Values are
// byte strings in the file, read into 256 bytes (so values of up to 255
// bytes are read whole) and decoded with the caller's encoding; values
// written with GB 18030 are stored as GBK.
//
// A missing file, section or key reads as an empty value. Reads that may
// answer nil answer std::nullopt; the variants with a default never do: an
// empty or undecodable value gives the default. Empty arguments make reads
// answer nil (or the default) and writes answer false; nothing is logged.
//
// Thread-safety: the shared instance is made once, safely from any thread;
// the INI functions below it serialise every read and write under their
// own lock.
#pragma once

#include <optional>

#include <QString>

#include "SessionManager/bridge/text/GbkText.h"

// The path of an INI file, for the variants that name their file.
struct IniFilePath {
    explicit IniFilePath(QString path) : path(std::move(path)) {}
    QString path;
};

class KivQsCfg {
public:
    static KivQsCfg& sharedInstance();

    // "<home folder>syscfg/qscfg.ini", formed anew on every call.
    static QString BrokerFilePath();

    // The value of the key in the broker settings file; nil when the
    // section or key is empty, the value empty, or its bytes do not decode.
    std::optional<QString> GetValue(const QString& section, const QString& key, TextEncoding encoding) const;
    // The same, with defaule (an empty text when it is empty too) in place
    // of nil.
    QString GetValue(const QString& section, const QString& key, const QString& defaule, TextEncoding encoding) const;
    // The same two on another file; nil also for an empty path. A relative
    // path is resolved against the program's folder.
    std::optional<QString> GetValue(const IniFilePath& domain, const QString& section, const QString& key,
                                    TextEncoding encoding) const;
    QString GetValue(const IniFilePath& domain, const QString& section, const QString& key, const QString& defaule,
                     TextEncoding encoding) const;
    // Clears the buffer (nBufSize bytes), then, when the path, section and
    // key are not empty, reads the value's raw bytes into it (at most
    // nBufSize - 1 and a terminator), with the default in GBK.
    void GetValue(const IniFilePath& domain, const QString& section, const QString& key, const QString& defaule,
                  char* pBuf, int nBufSize) const;

    // Writes the value under the section and key of the broker settings
    // file (the file is written at once): its UTF-8 bytes, or GBK for
    // GB 18030. False, with nothing written, for an empty section or key or
    // a nil value; an empty value is written as an empty value.
    bool SetValue(const QString& section, const QString& key, const std::optional<QString>& value,
                  TextEncoding encoding) const;
    bool SetValue(const IniFilePath& domain, const QString& section, const QString& key,
                  const std::optional<QString>& value, TextEncoding encoding) const;

private:
    KivQsCfg() = default;
};
