/*
 * Ties a page's lifecycle state to its host widget's visibility. Hide and show events start and
 * stop a single-shot timer, load signals keep a flag, and the timer's end runs the check that
 * discards the page.
 */
#include "web/page/HiddenPageRest.h"

#include <QEvent>
#include <QWebEnginePage>
#include <QWidget>

// The page is the parent, so this object is destroyed with it.
HiddenPageRest::HiddenPageRest(QWidget& host, QWebEnginePage& page, int restDelayMs)
    : QObject(&page), m_host(&host), m_page(&page) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(restDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &HiddenPageRest::Rest);
    connect(&page, &QWebEnginePage::loadStarted, this, [this] { m_loading = true; });
    connect(&page, &QWebEnginePage::loadFinished, this, [this] {
        m_loading = false;
        // A time-out during a load does nothing, so the wait starts again here; otherwise a host
        // hidden mid-load would keep its page active.
        if (m_host && !m_host->isVisible()) m_timer.start();
    });
    host.installEventFilter(this);
}

bool HiddenPageRest::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_host.data() && m_page) {
        if (event->type() == QEvent::Hide) m_timer.start();
        if (event->type() == QEvent::Show) {
            m_timer.stop();
            if (m_page->lifecycleState() != QWebEnginePage::LifecycleState::Active)
                m_page->setLifecycleState(QWebEnginePage::LifecycleState::Active);
        }
    }
    // The event is only observed; the base answer lets it reach the host.
    return QObject::eventFilter(watched, event);
}

void HiddenPageRest::Rest() {
    // A page still loading (or never loaded) is left alone: it is put to
    // rest when its load ends.
    if (!m_host || !m_page || m_host->isVisible() || m_page->isVisible() || m_loading || m_page->url().isEmpty())
        return;
    if (m_page->lifecycleState() == QWebEnginePage::LifecycleState::Active)
        m_page->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
}
