// KivAlphaView: the plain view a chart host lays over its content while a
// floating panel is open. It draws nothing of its own (its host gives it a
// translucent background), catches a click anywhere on it and reports the
// release of the button to its delegate with OnClickAlpha2.
//
// The delegate is not owned; one that is a QObject is watched and reads as
// null once destroyed.
//
// Thread-safety: main thread.
#pragma once

#include <QWidget>

#include "quote/panels/DataFulltickComponent.h"

class KivAlphaDelegate {
public:
    virtual ~KivAlphaDelegate() = default;
    virtual void OnClickAlpha() {}
    virtual void OnClickAlpha2() {}
};

class KivAlphaView : public QWidget {
    Q_OBJECT
public:
    explicit KivAlphaView(QWidget* parent = nullptr);

    KivAlphaDelegate* m_delegate() const { return m_alphaDelegate.get(); }
    void setM_delegate(KivAlphaDelegate* delegate) { m_alphaDelegate.set(delegate); }
    bool isFlipped() const { return true; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    GuardedDelegate<KivAlphaDelegate> m_alphaDelegate;
};
