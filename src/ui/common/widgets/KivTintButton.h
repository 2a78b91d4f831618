// KivTintButton: the flat push button of the quote pages: a title without
// border or rounding on a background, each in its normal colour and, while
// pressed, its highlight colour. Setting a colour applies the colours of
// the button's current state at once. A release over the button sends
// clicked(); the tag travels with the button.
//
// Thread-safety: main thread.
#pragma once

#include "ui/common/widgets/PlainFaceButton.h"

class KivTintButton : public PlainFaceButton {
    Q_OBJECT
public:
    explicit KivTintButton(QWidget* parent = nullptr);
    explicit KivTintButton(const QRect& frame, QWidget* parent = nullptr);

    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }

private:
    void tint();
    qint64 m_tag = 0;
};
