// KivNSView: the base of the custom-drawn views, with the click model of
// KivClickAction, a stored alpha, a numeric tag, and a delegate told of
// every frame change. KivNSImageView: an image that acts as a button, with
// the same click model. Coordinates start at the top left.
//
// Thread-safety: main thread.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

#include "ui/common/widgets/KivClickAction.h"

// Told of every frame change of a KivNSView; not owned by the view.
class KivNSViewDelegate {
public:
    virtual ~KivNSViewDelegate() = default;
    virtual void ResetFrame(const QRect& frame) = 0;
};

class KivNSView : public QWidget {
    Q_OBJECT
public:
    explicit KivNSView(QWidget* parent = nullptr);
    explicit KivNSView(const QRect& frame, QWidget* parent = nullptr);

    // Stores the click target (not owned) and action on this view.
    void initWithTarget(QObject* target, KivAction action);

    bool userInteractionEnabled() const { return m_click.userInteractionEnabled(); }
    void setUserInteractionEnabled(bool enabled) { m_click.setUserInteractionEnabled(enabled); }
    QObject* m_target() const { return m_click.target(); }
    void setM_target(QObject* target) { m_click.setTarget(target); }
    const KivAction& m_action() const { return m_click.action(); }
    void setM_action(KivAction action) { m_click.setAction(std::move(action)); }
    // The last alpha given; the view draws at that opacity.
    float alpha() const { return m_alpha; }
    void setAlpha(float alpha);
    int ntag() const { return m_ntag; }
    void setNtag(int tag) { m_ntag = tag; }
    KivNSViewDelegate* m_delegate() const { return m_frameDelegate; }
    void setM_delegate(KivNSViewDelegate* delegate) { m_frameDelegate = delegate; }

    // Applies the frame, then tells the delegate (when set) once.
    void setFrame(const QRect& frame);
    // Fires the action now (the timer's end of the click model).
    void OnAction() { m_click.OnAction(); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    KivClickAction m_click{this};
    float m_alpha = 0;
    int m_ntag = 0;
    KivNSViewDelegate* m_frameDelegate = nullptr;
};

class KivNSImageView : public QWidget {
    Q_OBJECT
public:
    explicit KivNSImageView(QWidget* parent = nullptr);
    explicit KivNSImageView(const QRect& frame, QWidget* parent = nullptr);

    void initWithTarget(QObject* target, KivAction action);

    bool userInteractionEnabled() const { return m_click.userInteractionEnabled(); }
    void setUserInteractionEnabled(bool enabled) { m_click.setUserInteractionEnabled(enabled); }
    QObject* m_target() const { return m_click.target(); }
    void setM_target(QObject* target) { m_click.setTarget(target); }
    const KivAction& m_action() const { return m_click.action(); }
    void setM_action(KivAction action) { m_click.setAction(std::move(action)); }
    float alpha() const { return m_alpha; }
    void setAlpha(float alpha);
    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }

    // The image, drawn at its own size, centred (scaled down to fit).
    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);

    void OnAction() { m_click.OnAction(); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    KivClickAction m_click{this};
    float m_alpha = 0;
    qint64 m_tag = 0;
    QImage m_image;
};
