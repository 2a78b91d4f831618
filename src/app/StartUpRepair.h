// What the start-up does to the home folder and the user's files before any
// model or service reads them, on the unpacking's worker thread: the home
// archive unpacked or the home checked (HomeArchive), the temporaries that
// interrupted saves left removed, the watch-list files and the user's
// property lists (UserFileRepair) and the secret store (SecretStoreRepair)
// mended. Each repair is logged with its
// technical reason; the user reads the one notice, in Chinese.
//
// Thread-safety: any thread, before the models start.
#pragma once

#include <QString>

#include "ui/platform/HomeArchive.h"

namespace kiv::app {

struct StartUpRepair {
    kiv::platform::HomeUnpackResult home;  // its repairs include the user files'
    QString notice;                        // empty when nothing was mended
};

StartUpRepair RepairAtStartUp(const QString& archivePath, const QString& cachesFolder, const QString& dataFolder,
                              const QString& documentsFolder, const QString& version);

}  // namespace kiv::app
