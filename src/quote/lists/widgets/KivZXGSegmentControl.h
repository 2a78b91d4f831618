// KivZXGSegmentControl: the row of watch-list group buttons, one flat
// button per title with its index as tag, one selected. A left click goes
// to the delegate; a right click on any button but the first (the default
// group) pops up "删除分组", whose choice goes to the delegate.
//
// Thread-safety: main thread.
#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class PlainFaceButton;
class QMenu;

class KivZXGSegmentCtrDelegate {
public:
    virtual ~KivZXGSegmentCtrDelegate() = default;
    virtual void segmentControlClick(PlainFaceButton* button, qint64 index) = 0;
    virtual void segmentControlRightClickIndex(qint64 index) = 0;
};

class KivZXGSegmentControl : public QWidget {
    Q_OBJECT
public:
    // Without titles the control is bare: no buttons, no colours.
    KivZXGSegmentControl(const QSize& size, const QStringList& titles, QWidget* parent = nullptr);

    void setDelegate(KivZXGSegmentCtrDelegate* delegate) { m_delegate = delegate; }
    const QStringList& titles() const { return m_titles; }
    const QList<PlainFaceButton*>& buttons() const { return m_buttons; }
    qint64 selectedIndex() const { return m_selectedIndex; }
    qint64 popMenuIndex() const { return m_popMenuIndex; }
    double btnWidth() const { return m_btnWidth; }
    QMenu* popMenu() const { return m_menu; }

    // Appends a button for a non-empty title.
    void addItem(const QString& title);
    // Removes the title and renumbers the buttons from 0.
    void removeItemAtIndex(qint64 index);
    void setSelectedIndex(qint64 index);
    void setBackgroundColor(const QColor& color);
    void changeScheme();

    void btnClick(PlainFaceButton* button);
    // The right click on a button at a point of the control.
    void btnRightClick(PlainFaceButton* button, const QPoint& at);
    void deleteClick();

private:
    void LoadColours();
    void AddButton(qint64 index);
    void Style(PlainFaceButton* button) const;

    QStringList m_titles;
    QList<PlainFaceButton*> m_buttons;
    double m_btnWidth = 0;
    double m_btnHeight = 0;
    qint64 m_selectedIndex = 0;
    qint64 m_popMenuIndex = -1;
    QColor m_titleColor, m_backgroundColor, m_selectedTitleColor, m_selectedBackgroundColor;
    KivZXGSegmentCtrDelegate* m_delegate = nullptr;
    QMenu* m_menu = nullptr;
};
