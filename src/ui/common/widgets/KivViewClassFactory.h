// KivViewClassFactory: what composite screens ask of their SDK delegate to
// build their children: a new screen of a registered class by name. The
// shell's screen host answers it from its view factory; a delegate that is
// not one gives composites no children, and their places stay empty.
//
// Thread-safety: main thread.
#pragma once

#include <memory>
#include <optional>

#include <QString>
#include <QVariantMap>

#include "ui/common/widgets/KivMacBaseViewController.h"

class KivViewClassFactory {
public:
    virtual ~KivViewClassFactory() = default;
    // A new screen of the class registered under className, not yet
    // shown and owned by the caller; null when no class answers.
    virtual std::unique_ptr<KivMacBaseViewController> CreateViewControllerOfClass(
        const QString& className, const std::shared_ptr<KivItemInfo>& item,
        const std::optional<QVariantMap>& param) = 0;
};
