/*
 * Runs the start-up repairs in a fixed order and gathers their results in one list. The archive
 * step yields the result that the later steps add to; leftovers of interrupted saves go next, then
 * the watch lists, the property lists and the secret store are mended. The finished list is logged
 * entry by entry and turned into the user's notice.
 */
#include "app/StartUpRepair.h"

#include "app/KivScreenLog.h"
#include "app/SecretStoreRepair.h"
#include "app/UserFileRepair.h"
#include "ui/platform/AtomicFile.h"

namespace kiv::app {

StartUpRepair RepairAtStartUp(const QString& archivePath, const QString& cachesFolder, const QString& dataFolder,
                              const QString& documentsFolder, const QString& version) {
    using kiv::platform::HomeFileRepair;
    // Unpacking comes first because the property lists checked below include files under the home
    // folder in cachesFolder.
    StartUpRepair result{kiv::platform::unpackHomeArchive(archivePath, cachesFolder, version), {}};
    const QString guest = documentsFolder + QStringLiteral("/user_guest");
    QStringList removed = kiv::platform::removeLeftoverTemporaries(cachesFolder, false);
    removed += kiv::platform::removeLeftoverTemporaries(cachesFolder + QStringLiteral("/home"), true);
    removed += kiv::platform::removeLeftoverTemporaries(dataFolder, true);
    removed += kiv::platform::removeLeftoverTemporaries(guest, false);
    for (const QString& path : removed)
        qCInfo(kivScreens, "removed %s, left by a save that did not end", qPrintable(path));

    // A reference into the result, not a copy: what is appended here also reaches the caller
    // through result.home.
    std::vector<HomeFileRepair>& repairs = result.home.repairs;
    for (HomeFileRepair& repair : RepairWatchListFiles(guest, QStringLiteral("user_guest")))
        repairs.push_back(std::move(repair));
    for (HomeFileRepair& repair : MendUnreadablePropertyLists(UserPropertyLists(cachesFolder, dataFolder)))
        repairs.push_back(std::move(repair));
    if (std::optional<HomeFileRepair> secrets = MendSecretStore(dataFolder)) repairs.push_back(*std::move(secrets));
    // A failed unpacking is only logged; the user's own files have been mended regardless.
    if (result.home.kind == kiv::platform::HomeUnpackResult::Failed)
        qCWarning(kivScreens, "the home archive was not unpacked: %s", qPrintable(result.home.error));
    for (const HomeFileRepair& repair : repairs) {
        qCWarning(kivScreens, "home file %s %s: %s%s%s", qPrintable(repair.name),
                  repair.kind == HomeFileRepair::Restored   ? "restored from the archive"
                  : repair.kind == HomeFileRepair::SetAside ? "set aside"
                                                            : "mended",
                  qPrintable(repair.reason), repair.keptAs.isEmpty() ? "" : "; the damaged copy is ",
                  qPrintable(repair.keptAs));
    }
    result.notice = kiv::platform::homeRepairNotice(repairs);
    return result;
}

}  // namespace kiv::app
