/*
 * Lets the store of a data folder mend itself and turns the outcome into at most one repair entry
 * for the start-up's list. A store that opens gives none; one put back or lost gives an entry
 * whose first text is technical and whose second is for the user.
 */
#include "app/SecretStoreRepair.h"

#include <QFileInfo>

#include "ui/platform/FileSecretStore.h"

namespace kiv::app {

std::optional<kiv::platform::HomeFileRepair> MendSecretStore(const QString& dataFolder) {
    using kiv::platform::FileSecretStore;
    using kiv::platform::HomeFileRepair;
    FileSecretStore store(dataFolder);
    const FileSecretStore::Mend mend = store.mendFromLastGoodCopy();
    const QString name = QFileInfo(store.storePath()).fileName();
    switch (mend.kind) {
        case FileSecretStore::Mend::Sound: return std::nullopt;
        case FileSecretStore::Mend::PutBack:
            return HomeFileRepair{HomeFileRepair::Mended, name, mend.keptAs,
                                  mend.reason + QStringLiteral("; its last good copy put back"),
                                  QStringLiteral("已从上次保存的副本恢复")};
        case FileSecretStore::Mend::Lost:
            // A file that could not be moved aside: the notice says only
            // what was lost.
            return HomeFileRepair{mend.keptAs.isEmpty() ? HomeFileRepair::Mended : HomeFileRepair::SetAside, name,
                                  mend.keptAs, mend.reason, QStringLiteral("保存的密码已无法读出，请在登录时重新输入")};
    }
    // Reached only by a kind outside the three cases; it counts as no repair.
    return std::nullopt;
}

}  // namespace kiv::app
