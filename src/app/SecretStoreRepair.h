// The secret store's file (the saved passwords, sealed) at start-up,
// before anything reads a secret: a file that no longer opens comes back
// from the last good copy its saves keep; with no copy that opens, the
// user is told that the saved passwords are gone and must be entered again
// (the technical reason goes to the log with the other repairs).
//
// Thread-safety: any thread, before the models start.
#pragma once

#include <optional>

#include <QString>

#include "ui/platform/HomeArchive.h"

namespace kiv::app {

// The repair of the store of dataFolder; none when it opens.
std::optional<kiv::platform::HomeFileRepair> MendSecretStore(const QString& dataFolder);

}  // namespace kiv::app
