// HiddenPageRest: puts a web page to rest while the page of the layout
// that holds it is out of sight. Once its host widget has been hidden for
// the rest delay, a page that has finished loading is discarded: the
// engine lets its renderer process, its pictures and its script state go.
// When the host is shown again the page comes back to life and the engine
// loads its address anew. Hiding the view alone (as the screen does while
// a new address loads) puts nothing to rest.
//
// Thread-safety: main thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWebEnginePage;
class QWidget;

class HiddenPageRest : public QObject {
public:
    static constexpr int kRestDelayMs = 5000;

    HiddenPageRest(QWidget& host, QWebEnginePage& page, int restDelayMs = kRestDelayMs);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Rest();

    QPointer<QWidget> m_host;
    QPointer<QWebEnginePage> m_page;
    QTimer m_timer;
    bool m_loading = false;
};
