// The small widgets of the order form that the shared ones do not cover:
// the information label that draws its text with the value in a colour of
// its own (from a record, never from rich text: the value comes from the
// server), the input field with its one-point border, and the plain push
// button that shows its skin image (its title only when it has no image,
// or always, drawn over the image, for the credit button).
//
// Thread-safety: main thread.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPushButton>
#include <QWidget>

#include "ui/common/widgets/CustonTextField.h"

// An information label: text in the label's colour, the run in its own.
class MrmcRunLabel : public QWidget {
    Q_OBJECT
public:
    explicit MrmcRunLabel(QWidget* parent = nullptr);

    void setRun(const QString& text, int start, int length, const QColor& runColour);
    void setTextColour(const QColor& colour);
    void setLabelFont(const QFont& font);
    const QString& text() const { return m_text; }
    QColor runColour() const { return m_runColour; }
    int runStart() const { return m_start; }
    int runLength() const { return m_length; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    int m_start = -1;
    int m_length = 0;
    QColor m_textColour;
    QColor m_runColour;
    QFont m_font;
};

// An input field: the shared field with a one-point border in a colour.
class MrmcField : public CustonTextField {
    Q_OBJECT
public:
    explicit MrmcField(QWidget* parent = nullptr);
    void setBorderColour(const QColor& colour);
    QColor borderColour() const { return m_border; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_border;
};

// A plain push button with a skin image.
class MrmcImageButton : public QPushButton {
    Q_OBJECT
public:
    explicit MrmcImageButton(QWidget* parent = nullptr);
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    // The title also over an image.
    void setTitleOverImage(bool over) { m_titleOverImage = over; }
    void setBorderColour(const QColor& colour);
    void setTitleColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    bool m_titleOverImage = false;
    QColor m_border;
    QColor m_title;
};
