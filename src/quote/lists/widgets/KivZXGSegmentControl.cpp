/*
 * Lays out equal slots, one button in each, and finds a button's group by the index in its "tag"
 * property. m_titles and m_buttons run in parallel, so a removal rebuilds all the buttons to keep
 * the tags without gaps. Clicks are passed to the delegate, while setSelectedIndex changes the
 * marking without telling it.
 */
#include "quote/lists/widgets/KivZXGSegmentControl.h"

#include <QMenu>

#include "quote/lists/widgets/ListScreenKit.h"
#include "ui/common/widgets/PlainFaceButton.h"

KivZXGSegmentControl::KivZXGSegmentControl(const QSize& size, const QStringList& titles, QWidget* parent)
    : QWidget(parent) {
    resize(size);
    // Made before the early return, so that a bare control has its menu once addItem gives it
    // buttons.
    m_menu = new QMenu(this);
    m_menu->addAction(QStringLiteral("删除分组"), this, [this] { deleteClick(); });
    if (titles.isEmpty()) return;
    m_titles = titles;
    LoadColours();
    m_btnWidth = double(size.width()) / double(titles.size());
    m_btnHeight = size.height();
    for (qint64 i = 0; i < m_titles.size(); ++i) AddButton(i);
}

void KivZXGSegmentControl::LoadColours() {
    m_titleColor = SkinColour("ZXGrid", "NameColor");
    m_backgroundColor = SkinColour("ZXGrid", "BackColor");
    // The title colour is the same in both states: a selected button stands out by its background.
    m_selectedTitleColor = SkinColour("ZXGrid", "NameColor");
    m_selectedBackgroundColor = SkinColour("ZXGrid", "BackColor_GroupSel");
}

void KivZXGSegmentControl::Style(PlainFaceButton* button) const {
    button->setTitleNormalColor(m_titleColor);
    button->setTitleHighlightColor(m_selectedTitleColor);
    button->setBackgroundNormalColor(m_backgroundColor);
    button->setBackgroundHighlightColor(m_selectedBackgroundColor);
}

// The slot is m_btnWidth wide and the button 10 less, which leaves the gap: at width 100, index 2
// sits at x = 200 and is 90 wide.
void KivZXGSegmentControl::AddButton(qint64 index) {
    auto* button =
        new PlainFaceButton(QRect(int(double(index) * m_btnWidth), 0, int(m_btnWidth - 10), int(m_btnHeight)), this);
    button->setTitle(m_titles[index]);
    button->setProperty("tag", index);
    button->setMomentary(true);
    button->setOnAnimateDuration(0);
    button->setOffAnimateDuration(0);
    button->setBorderWidth(0);
    button->setCornerRadius(m_btnHeight / 3);
    Style(button);
    button->setState(index == m_selectedIndex ? 1 : 0);
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(button, &QAbstractButton::clicked, this, [this, button] { btnClick(button); });
    connect(button, &QWidget::customContextMenuRequested, this,
            [this, button](const QPoint& at) { btnRightClick(button, button->mapTo(this, at)); });
    // A child added to a parent already on screen stays hidden until it is shown.
    button->show();
    m_buttons.append(button);
}

void KivZXGSegmentControl::addItem(const QString& title) {
    if (title.isEmpty()) return;
    m_titles.append(title);
    // An invalid colour means that the control was made without titles and has not read the skin
    // yet.
    if (m_titleColor == QColor()) LoadColours();
    if (m_btnWidth <= 0) {
        m_btnWidth = 100;
        m_btnHeight = std::max(height(), 25);
    }
    AddButton(m_titles.size() - 1);
}

void KivZXGSegmentControl::removeItemAtIndex(qint64 index) {
    if (index < 0 || index >= m_titles.size()) return;
    m_titles.removeAt(index);
    // The buttons die at once, so this must not run inside a button's own click. m_selectedIndex
    // stays as it was; the caller sets it anew.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (qint64 i = 0; i < m_titles.size(); ++i) AddButton(i);
}

void KivZXGSegmentControl::setSelectedIndex(qint64 index) {
    m_selectedIndex = index;
    for (PlainFaceButton* button : m_buttons) button->setState(button->property("tag").toLongLong() == index ? 1 : 0);
}

// Buttons already made keep their colour until they are styled again, and changeScheme puts the
// skin's colour back.
void KivZXGSegmentControl::setBackgroundColor(const QColor& color) {
    m_backgroundColor = color;
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
}

void KivZXGSegmentControl::changeScheme() {
    LoadColours();
    for (PlainFaceButton* button : m_buttons) Style(button);
}

void KivZXGSegmentControl::btnClick(PlainFaceButton* button) {
    if (!m_delegate) return;
    const qint64 index = button->property("tag").toLongLong();
    m_delegate->segmentControlClick(button, index);
    // Marked after the delegate's call, so this index wins over one the delegate sets meanwhile.
    setSelectedIndex(index);
}

void KivZXGSegmentControl::btnRightClick(PlainFaceButton* button, const QPoint& at) {
    const qint64 index = button->property("tag").toLongLong();
    if (index == 0) return;
    // popup returns at once, so the index is kept for deleteClick.
    m_popMenuIndex = index;
    m_menu->popup(mapToGlobal(at));
}

void KivZXGSegmentControl::deleteClick() {
    if (m_delegate) m_delegate->segmentControlRightClickIndex(m_popMenuIndex);
}
