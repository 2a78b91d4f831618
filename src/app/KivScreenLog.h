// The log category of the screen tree ("kiv.screens"). Its debug lines
// are off unless QT_LOGGING_RULES turns them on ("kiv.screens.debug=true").
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(kivScreens)
