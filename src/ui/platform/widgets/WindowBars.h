// The main window's custom title area, inside a normally decorated window
// (the system keeps its own frame and buttons; its native title stays
// empty): WindowBarView is a bar that draws its background, then its
// drawing block, then its title; WindowBarFrame stacks a title bar, the
// content and a bottom bar. The window picks the bars' classes by giving
// the frame bars of its own (subclasses of WindowBarView or any widget).
#pragma once

#include <functional>

#include <QBrush>
#include <QFont>
#include <QWidget>

class QVBoxLayout;

namespace kiv::platform {

class WindowBarView : public QWidget {
public:
    // Draws into the bar's rectangle, after the background, before the title.
    using DrawingBlock = std::function<void(QPainter& painter, const QRectF& bounds)>;

    explicit WindowBarView(QWidget* parent = nullptr);

    void setBackground(const QBrush& brush);  // a gradient's stops run top to bottom of the bar
    void setDrawingBlock(DrawingBlock block);
    void setTitle(const QString& title);
    void setTitleFont(const QFont& font);
    void setTitleColor(const QColor& color);
    void setTitleVisible(bool visible);

    QString title() const { return m_title; }
    bool isTitleVisible() const { return m_titleVisible; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QBrush m_background;
    DrawingBlock m_block;
    QString m_title;
    QFont m_titleFont;
    QColor m_titleColor = Qt::white;
    bool m_titleVisible = true;
};

class WindowBarFrame : public QWidget {
public:
    explicit WindowBarFrame(QWidget* parent = nullptr);

    // Replaces a bar (the old one is deleted); nullptr removes it. The
    // frame owns the bar and holds it at height.
    void setTitleBar(QWidget* bar, int height);
    void setBottomBar(QWidget* bar, int height);
    // The widget between the bars (the old one is deleted).
    void setContent(QWidget* content);

    QWidget* titleBar() const { return m_titleBar; }
    QWidget* bottomBar() const { return m_bottomBar; }
    QWidget* content() const { return m_content; }

private:
    void place(QWidget*& slot, QWidget* widget, int index, int height);

    QVBoxLayout* m_layout;
    QWidget* m_titleBar = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_bottomBar = nullptr;
};

}  // namespace kiv::platform
