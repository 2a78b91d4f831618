// The home folder's unpacking: the "home" archive installed with the
// program holds the default home folder under a top folder named "home".
// At every start the home folder under the caches folder is brought in line
// with it:
//
// - a new version (the one recorded in home/syscfg/version.plist differs
//   from the program's) unpacks the archive over the folder, overwriting the
//   shipped files and keeping the others; the user's own files
//   (isUserHomeFile) that still load are kept as they are. The new home is
//   made whole beside the old one (the files it keeps linked, not copied),
//   synced once and put in the old one's place in one step: a crash at any
//   moment leaves the old home or the whole new one, never a mix;
// - the same version, or a version file that is missing or unreadable in a
//   folder that holds other files ("version unknown"), touches only what no
//   longer loads (homeFileFault): a shipped file that is missing is put
//   back, one that is damaged is replaced from the archive and the damaged
//   one kept beside it; files that load are never replaced. The check
//   remembers each file's stamp (size, modification time, inode) in
//   home/syscfg/version.stamps, so that a later start reads only the files
//   changed since;
// - a user's own file that no longer loads is set aside beside itself and
//   the shipped default put in its place; its content is never lost;
// - the engine configuration syscfg/taapi.xml holds the user's hosts: a
//   damaged one keeps every cluster and the proxy it still yields whole,
//   over its last good copy ("syscfg/taapi.xml.bak", renewed whenever the
//   file is seen sound) or else the shipped file.
//
// A damaged copy keeps its name with ".damaged" added (".damaged2" and on
// when that name is taken).
#pragma once

#include <vector>

#include <QString>

namespace kiv::platform {

// One file the unpacking had to mend.
struct HomeFileRepair {
    enum Kind {
        Restored,  // a shipped file was missing or damaged: the archive's copy put in
        SetAside,  // a user's own file was damaged: kept aside, the default put in
        Mended,    // a user's own file was damaged: kept aside, what could be read
                   // put back with what another copy held
    };
    Kind kind = Restored;
    QString name;     // below "home/", e.g. "syscfg/UIConfig.xml"
    QString keptAs;   // the damaged copy's path; empty when the file was missing
    QString reason;   // why it did not load, for the log
    QString outcome;  // for the notice, in Chinese: what the user has now;
                      // empty when the kind says it
};

struct HomeUnpackResult {
    enum Kind {
        UpToDate,  // the recorded version was the program's: damaged files mended
        Unpacked,  // the archive was unpacked and the version recorded
        Checked,   // the version was unknown: damaged files mended, the version recorded
        Failed,    // nothing recorded; the next start tries again
    };
    Kind kind = Failed;
    QString error;                        // for Failed
    std::vector<HomeFileRepair> repairs;  // the files mended, in name order
};

// The installed archive: resourceFolder() + "/home".
QString homeArchivePath();

// The version recorded under cachesFolder; empty when the file is missing
// or unreadable.
QString recordedHomeVersion(const QString& cachesFolder);

// Brings the home folder under cachesFolder to version as the header says,
// and only then records version as "CFBundleShortVersionString" of
// home/syscfg/version.plist. An archive that is missing, damaged or holds a
// name leading out of the folder changes nothing and records nothing (with
// the recorded version the program's, that is UpToDate: the folder is used
// as it is). Blocking; any thread.
HomeUnpackResult unpackHomeArchive(const QString& archivePath, const QString& cachesFolder, const QString& version);

// The notice the user reads about the repairs, in Chinese: one text naming
// every file and what came of it (the technical reasons are the log's);
// empty for none.
QString homeRepairNotice(const std::vector<HomeFileRepair>& repairs);

}  // namespace kiv::platform
