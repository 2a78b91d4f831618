// The home folder's unpacking: the "home" archive installed with the
// program holds the default home folder under a top folder named "home";
// it is unpacked into the caches folder whenever the version recorded in
// home/syscfg/version.plist there differs from the program's.
#pragma once

#include <QString>

namespace kiv::platform {

struct HomeUnpackResult {
    enum Kind {
        UpToDate,  // the recorded version was the program's: nothing done
        Unpacked,  // the archive was unpacked and the version recorded
        Failed,    // nothing recorded; the next start tries again
    };
    Kind kind = Failed;
    QString error;  // for Failed
};

// The installed archive: resourceFolder() + "/home".
QString homeArchivePath();

// The version recorded under cachesFolder; empty when the file is missing
// or unreadable.
QString recordedHomeVersion(const QString& cachesFolder);

// Brings the home folder under cachesFolder to version: when the recorded
// version differs (or is missing), unpacks archivePath over the folder,
// overwriting what it holds and keeping the other files, and only then
// records version as "CFBundleShortVersionString" of
// home/syscfg/version.plist. An archive that is missing, damaged or holds a
// name leading out of the folder records nothing. Blocking; any thread.
HomeUnpackResult unpackHomeArchive(const QString& archivePath, const QString& cachesFolder, const QString& version);

}  // namespace kiv::platform
