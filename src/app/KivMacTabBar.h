// KivMacTabBar: the main window's column of page buttons, one 70 x 70
// KivMacTabBarItem per frame item of the screen layout, stacked from the
// top and tagged 1000 + index. Pressing a button selects its page and tells
// the delegate; letters, digits and Page Up/Down typed into the bar go where
// RouteMainKey sends them.
#pragma once

#include <cstdint>
#include <vector>

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QWidget>

class KIVCoreSDKDelegate;
class KivMacTabBar;

class KivMacTabBarDelegate {
public:
    virtual ~KivMacTabBarDelegate() = default;
    // Another page was chosen.
    virtual void OnTabChanged(KivMacTabBar* bar, std::uint64_t index) = 0;
    // The selected page's button was pressed again.
    virtual void OnTabTouchSelectTabAtIndex(KivMacTabBar* bar, std::uint64_t index) {
        static_cast<void>(bar);
        static_cast<void>(index);
    }
};

class KivMacTabBarItem : public QAbstractButton {
public:
    static constexpr int kSide = 70;

    KivMacTabBarItem(KIVCoreSDKDelegate* delegate, QWidget* parent);

    bool selected = false;
    QString itemTitle;
    QString itemSubTitle;  // kept, not shown
    QString itemImageName;
    QColor bkgroundColor, bkgroundColorSel, itemTitleColor, itemTitleColorSel;
    int tag = 0;

    // Places the image (25 x 25) or, without an image name, the title
    // (70 x 40), centred with its top 10 below the button's.
    void layoutSubviews();
    // Shows the state: colours, the image ("%@_p" when selected) or title.
    void updata();

    QLabel* titleLabel() const { return m_itemTitleLabel; }
    QLabel* imageView() const { return m_itemImageView; }
    const QImage& shownImage() const { return m_image; }
    QColor background() const { return m_background; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KIVCoreSDKDelegate* m_appDelegate;
    QLabel* m_itemTitleLabel;
    QLabel* m_itemImageView;
    QImage m_image;
    QColor m_background;
};

class KivMacTabBar : public QWidget {
public:
    static constexpr int kWidth = 70;

    explicit KivMacTabBar(KIVCoreSDKDelegate* delegate, QWidget* parent = nullptr);

    KivMacTabBarDelegate* delegate() const { return m_delegate; }
    void setDelegate(KivMacTabBarDelegate* delegate) { m_delegate = delegate; }

    std::uint64_t selecteIndex() const { return m_selecteIndex; }
    // The same index tells the delegate OnTabTouchSelectTabAtIndex;
    // another marks its button and tells it OnTabChanged.
    void setSelecteIndex(std::uint64_t index);
    void tabbarItemClick(KivMacTabBarItem* item);
    void updateItemState();
    // Takes the skin's colours again.
    void OnChangeScheme();

    const std::vector<KivMacTabBarItem*>& items() const { return m_itemArr; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createSubViews();
    void applyColours(KivMacTabBarItem* item) const;

    KIVCoreSDKDelegate* m_appDelegate;
    std::vector<KivMacTabBarItem*> m_itemArr;
    std::uint64_t m_selecteIndex = 0;
    KivMacTabBarDelegate* m_delegate = nullptr;
};
