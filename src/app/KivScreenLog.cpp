/*
 * Defines the logging category, with info as its lowest default level.
 */
#include "app/KivScreenLog.h"

Q_LOGGING_CATEGORY(kivScreens, "kiv.screens", QtInfoMsg)
