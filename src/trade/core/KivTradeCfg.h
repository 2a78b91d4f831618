// KivTradeCfg: the per-firm trading switches of
// "<caches>/home/syscfg/qs<id>/tradecfg.ini", always those of the current
// firm (the first of the firm list), read anew at every call so a changed
// file takes effect at once.
//
// Thread-safety: the shared instance is made once; reads serialise in the
// INI reader.
#pragma once

#include <cstdint>

#include <QString>

#include "SessionManager/bridge/text/GbkText.h"

class KivTradeCfg {
public:
    static KivTradeCfg& sharedInstance();

    // The value in the current firm's file (firm id 0 when there is no
    // firm); the default (or "") for a missing or empty value.
    QString GetValue(const QString& section, const QString& key, const QString& defaule, TextEncoding encoding) const;
    QString GetValue(const QString& section, const QString& key, const QString& defaule, TextEncoding encoding,
                     std::uint64_t qsid) const;
    static QString FilePath(std::uint64_t qsid);

private:
    KivTradeCfg() = default;
};
