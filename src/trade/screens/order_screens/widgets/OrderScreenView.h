// What the order-entry screens share about their own view:
//
// - the root view, filled with the skin's colour "BackColor" of the group
//   "TradeBar" (again on every scheme change);
// - the visibility gate: a screen acts on a security handed to it, or on a
//   notification about one, only while its root view is not fully
//   transparent and lies in a superview, and, for the screens that keep an
//   appearance flag, between their appearance and disappearance;
// - the appearance of a screen whose container does not pass it on: the
//   view's own show and hide (not the window system's, when the window is
//   minimised) are its viewDidAppear and viewDidDisappear. A composite
//   screen passes its own on to the screens it embeds, which then follow
//   it instead of their views.
//
// Thread-safety: main thread.
#pragma once

#include <QObject>
#include <QPointer>

class KivMacBaseViewController;
class QEvent;
class QWidget;

QWidget* MakeTradeRootView();
void PaintTradeBackground(QWidget* root);

// False for no view.
bool OrderScreenShown(const QWidget* root);
bool OrderScreenShown(const QWidget* root, bool appeared);

class ViewAppearanceFollower : public QObject {
public:
    explicit ViewAppearanceFollower(KivMacBaseViewController& screen) : m_screen(screen) {}

    // Follows that view's show and hide from now on.
    void watch(QWidget* view);
    // Off: the screen's container passes the appearance on.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool enabled() const { return m_enabled; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KivMacBaseViewController& m_screen;
    QPointer<QWidget> m_view;
    bool m_enabled = true;
};
