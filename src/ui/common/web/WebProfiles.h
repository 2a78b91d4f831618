// The web engine profiles of the program's web views (the web pages, the
// risk-assessment questionnaire, the formula editor): each is made here,
// kept in memory, with the engine's user agent followed by the view's own
// words and the view's call schemes answered with a refusal (the pages'
// navigation callbacks take call addresses before any data is asked).
// The profiles made here are the ones the cache clearing empties: once
// installed, KivUtil::deleteCache deletes their cookies and cached answers.
//
// Thread-safety: main thread only, as the engine's profiles are.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QObject;
class QWebEngineProfile;

namespace kiv::web {

// A new in-memory profile owned by parent, known to ClearWebProfiles until
// it is destroyed.
QWebEngineProfile* NewWebProfile(QObject* parent, const QString& agentSuffix, const QList<QByteArray>& callSchemes);

// Deletes every cookie and empties the HTTP cache of every profile made by
// NewWebProfile that still exists. The engine does both on its own threads
// after the call returns and then starts the profile's network afresh: a
// page loading at that moment may be cut off, later loads find neither.
void ClearWebProfiles();

// Has KivUtil::deleteCache clear the profiles; the program's start-up.
void InstallWebCacheClearer();

}  // namespace kiv::web
