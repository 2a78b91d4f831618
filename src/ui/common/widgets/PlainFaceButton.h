// PlainFaceButton: the flat push button of the trading and quote screens.
// A rounded rectangle with a border, an image drawn as a single-colour
// template and a title, each in a normal colour (states other than 1) and
// a highlight colour (state 1), cross-faded when the state changes.
//
// A press toggles the state at once; the release sends clicked() (and,
// with momentary, toggles back); leaving the button while pressed restores
// the state and sends nothing. With m_bmenuflag the press also pops up the
// button's menu. A disabled button lets clicks through to what lies below.
// The button has no colour defaults: the screen that makes it sets them.
//
// Thread-safety: main thread.
#pragma once

#include <array>
#include <optional>

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QMenu;
class QVariantAnimation;

class PlainFaceButton : public QAbstractButton {
    Q_OBJECT
public:
    // Where the image goes relative to the title.
    enum ImagePosition {
        NoImage = 0,
        ImageOnly = 1,
        ImageLeft = 2,
        ImageRight = 3,
        ImageBelow = 4,
        ImageAbove = 5,
        ImageOverlaps = 6,
        ImageLeading = 7,
        ImageTrailing = 8,
    };
    // The four coloured parts, in the order a state change recolours them.
    enum Part { Border = 0, Background = 1, Image = 2, Title = 3 };

    explicit PlainFaceButton(QWidget* parent = nullptr);
    explicit PlainFaceButton(const QRect& frame, QWidget* parent = nullptr);
    ~PlainFaceButton() override;

    bool m_bmenuflag() const { return m_menuFlag; }
    void setM_bmenuflag(bool flag) { m_menuFlag = flag; }
    bool momentary() const { return m_momentary; }
    void setMomentary(bool momentary);
    // True while a press is under way.
    bool mouseDown() const { return m_mouseDown; }
    // Seconds of the colour change into state 1 and into any other state;
    // 0 changes the colours at once.
    double onAnimateDuration() const { return m_onDuration; }
    void setOnAnimateDuration(double seconds) { m_onDuration = seconds; }
    double offAnimateDuration() const { return m_offDuration; }
    void setOffAnimateDuration(double seconds) { m_offDuration = seconds; }
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    double spacing() const { return m_spacing; }
    void setSpacing(double spacing);

    // Colours: an invalid QColor is no colour (transparent).
    QColor borderNormalColor() const { return m_colors[Border][0]; }
    QColor borderHighlightColor() const { return m_colors[Border][1]; }
    QColor backgroundNormalColor() const { return m_colors[Background][0]; }
    QColor backgroundHighlightColor() const { return m_colors[Background][1]; }
    QColor imageNormalColor() const { return m_colors[Image][0]; }
    QColor imageHighlightColor() const { return m_colors[Image][1]; }
    QColor titleNormalColor() const { return m_colors[Title][0]; }
    QColor titleHighlightColor() const { return m_colors[Title][1]; }
    void setBorderNormalColor(const QColor& color) { setColor(Border, false, color); }
    void setBorderHighlightColor(const QColor& color) { setColor(Border, true, color); }
    void setBackgroundNormalColor(const QColor& color) { setColor(Background, false, color); }
    void setBackgroundHighlightColor(const QColor& color) { setColor(Background, true, color); }
    void setImageNormalColor(const QColor& color) { setColor(Image, false, color); }
    void setImageHighlightColor(const QColor& color) { setColor(Image, true, color); }
    void setTitleNormalColor(const QColor& color) { setColor(Title, false, color); }
    void setTitleHighlightColor(const QColor& color) { setColor(Title, true, color); }

    QString title() const { return text(); }
    void setTitle(const QString& title);
    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);
    int imagePosition() const { return m_imagePosition; }
    void setImagePosition(int position);
    bool imageHugsTitle() const { return m_hugs; }
    void setImageHugsTitle(bool hugs);
    // The menu a press pops up with m_bmenuflag; not owned.
    QMenu* menu() const;
    void setMenu(QMenu* menu);

    // The on state is 1; every other state is off.
    int state() const { return m_state; }
    void setState(int state);
    void setFrame(const QRect& frame);

    // Where the image and the title are drawn; none while there is nothing
    // to show.
    std::optional<QRectF> imageFrame() const { return m_imageFrame; }
    std::optional<QRectF> titleFrame() const { return m_titleFrame; }
    // The colour a part shows now (between two colours while it fades), and
    // the colour it is going to.
    QColor shownColor(Part part) const;
    QColor targetColor(Part part) const { return m_shown[part]; }
    // True while any part fades.
    bool isAnimating() const;

    void setupImageLayer();
    void setupTitleLayer();
    void animateColorWithState(int state);
    void removeAllAnimations();
    // The pointer entering and leaving during a press.
    void mouseEntered();
    void mouseExited();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setup();
    void setColor(Part part, bool highlight, const QColor& color);
    void animateLayer(Part part, const QColor& color, double seconds);
    void toggleState();
    QSizeF titleSize() const;

    bool m_menuFlag = false;
    bool m_momentary = false;
    bool m_mouseDown = false;
    double m_onDuration = 0;
    double m_offDuration = 0;
    double m_cornerRadius = 0;
    double m_borderWidth = 0;
    double m_spacing = 0;
    std::array<std::array<QColor, 2>, 4> m_colors;
    // The colour each part is set to, and its fade when one runs.
    std::array<QColor, 4> m_shown;
    std::array<QVariantAnimation*, 4> m_fades{};
    QImage m_image;
    int m_imagePosition = NoImage;
    bool m_hugs = false;
    QPointer<QMenu> m_menu;
    int m_state = 0;
    std::optional<QRectF> m_imageFrame;
    std::optional<QRectF> m_titleFrame;
    // The title's size and the text and font it was measured in: the title
    // is placed again at every resize and setting, mostly unchanged.
    struct MeasuredTitle {
        QString text;
        QFont font;
        QSizeF size;
    };
    mutable std::optional<MeasuredTitle> m_measuredTitle;
};
