/*
 * Filters the application's events from construction to destruction and calls m_onInput for those
 * that IsUserInput accepts, holding none of them back.
 */
#include "app/UserInputWatch.h"

#include <QCoreApplication>
#include <QEvent>

UserInputWatch::UserInputWatch(std::function<void()> onInput, QObject* parent)
    : QObject(parent), m_onInput(std::move(onInput)) {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

UserInputWatch::~UserInputWatch() {
    // The application object may already be gone, and then there is no filter to take off.
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool UserInputWatch::IsUserInput(const QEvent& event) {
    switch (event.type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin: return true;
        default: return false;
    }
}

bool UserInputWatch::eventFilter(QObject* watched, QEvent* event) {
    // An input passes here once for every widget it propagates to; marking
    // the time again is harmless.
    if (event && IsUserInput(*event) && m_onInput) m_onInput();
    // The base class answers false, so the event goes on to its widget.
    return QObject::eventFilter(watched, event);
}
