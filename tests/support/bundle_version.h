// The bundle version a test starts the program with. The start-up unpacks
// the shipped home only when its version differs from the one the home
// records, and every start of a test program's process shares one home
// (the sandbox's caches folder, made anew for each process): a start that
// took the version of an earlier one would keep that start's home, pointed
// at that start's market. Each call hands out a version no earlier call of
// the process did.
//
// The form is the program's own, major.minor ("9.1", "9.2", ...): the
// start-up splits it into its major and minor numbers, and the login reads
// it as a number against a quote host's version (9 is older than a host's
// 10.00 and newer than the shipped 1.0).
#pragma once

#include <atomic>

#include <QString>

namespace kivtest {

inline QString FreshBundleVersion() {
    static std::atomic<int> handedOut{0};
    return QStringLiteral("9.%1").arg(++handedOut);
}

}  // namespace kivtest
