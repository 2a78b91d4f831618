// KivNSView: the base of the custom-drawn views, with the click model of
// KivClickAction, a stored alpha, a numeric tag, and a delegate told of
// every frame change. KivNSImageView: an image that acts as a button, with
// the same click model, shown darkened (or in a tint its owner gives) while
// highlighted, as a selected mode button. Coordinates start at the top left.
//
// Thread-safety: main thread.
#pragma once

#include <QColor>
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

class KivNSView : public KivClickableView<QWidget> {
    Q_OBJECT
public:
    explicit KivNSView(QWidget* parent = nullptr);
    explicit KivNSView(const QRect& frame, QWidget* parent = nullptr);

    int ntag() const { return m_ntag; }
    void setNtag(int tag) { m_ntag = tag; }
    KivNSViewDelegate* m_delegate() const { return m_frameDelegate; }
    void setM_delegate(KivNSViewDelegate* delegate) { m_frameDelegate = delegate; }

    // Applies the frame, then tells the delegate (when set) once.
    void setFrame(const QRect& frame);

private:
    int m_ntag = 0;
    KivNSViewDelegate* m_frameDelegate = nullptr;
};

class KivNSImageView : public KivClickableView<QWidget> {
    Q_OBJECT
public:
    explicit KivNSImageView(QWidget* parent = nullptr);
    explicit KivNSImageView(const QRect& frame, QWidget* parent = nullptr);

    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }

    // The image, drawn at its own size, centred (scaled down to fit).
    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);
    bool highlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    // The colour the image's pixels take while highlighted; an invalid
    // colour (the default) darkens them instead.
    void setHighlightTint(const QColor& tint);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 m_tag = 0;
    QImage m_image;
    bool m_highlighted = false;
    QColor m_tint;
};
