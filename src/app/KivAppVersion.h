// The program's version as the start-up reads it: the short version string
// ("CFBundleShortVersionString", the project version) split into the major
// and minor numbers the session layer is initialised with.
#pragma once

#include <QString>

struct KivAppVersion {
    quint64 verMajor = 1;
    quint64 verMinor = 0;
};

// The first two parts of a dotted version; 1.0 unless there are at least
// two parts ("3.5" -> 3, 5; "7" -> 1, 0; "1.2.3" -> 1, 2).
KivAppVersion SplitBundleVersion(const QString& version);
// The session layer's version text "%lu.%02lu" (3.5 -> "3.05").
QString BridgeVersionText(const KivAppVersion& version);
// The program's short version string and name.
QString BundleShortVersion();
QString BundleName();
