#include "app/KivMacTabBar.h"

#include <QKeyEvent>
#include <QPainter>

#include "app/KivKeyRoute.h"
#include "app/KivScreenLog.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/KivSizeSet.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/platform/widgets/Fonts.h"
#include "ui/platform/widgets/KeyCodes.h"

namespace {

const QString kGroup = QStringLiteral("BOTTOMBAR");
const QString kImageFolder = QStringLiteral("KivController_Resource");

QColor SkinColour(const char* attr) {
    return toQColor(KivColorSet::sharedInstance().GetColor(kGroup, QString::fromLatin1(attr)));
}

}  // namespace

KivMacTabBarItem::KivMacTabBarItem(KIVCoreSDKDelegate* delegate, QWidget* parent)
    : QAbstractButton(parent),
      m_appDelegate(delegate),
      m_itemTitleLabel(new QLabel(this)),
      m_itemImageView(new QLabel(this)) {
    setText(QString());
    setFocusPolicy(Qt::NoFocus);
    m_itemTitleLabel->setFont(
        kiv::platform::systemFont(KivSizeSet::sharedInstance().GetFont(kGroup, QStringLiteral("Font"))));
    m_itemTitleLabel->setAlignment(Qt::AlignCenter);
    m_itemTitleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_itemImageView->setScaledContents(true);
    m_itemImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    layoutSubviews();
}

void KivMacTabBarItem::layoutSubviews() {
    const bool image = !itemImageName.isEmpty();
    m_itemImageView->setVisible(image);
    m_itemTitleLabel->setVisible(!image);
    m_itemImageView->setGeometry((kSide - 25) / 2, 10, 25, 25);
    m_itemTitleLabel->setGeometry(0, 10, kSide, 40);
}

void KivMacTabBarItem::updata() {
    if (itemImageName.isEmpty()) m_itemTitleLabel->setText(itemTitle);
    const QString name = selected ? QStringLiteral("%1_p").arg(itemImageName) : itemImageName;
    const QColor title = selected ? itemTitleColorSel : itemTitleColor;
    m_background = selected ? bkgroundColorSel : bkgroundColor;
    m_image = m_appDelegate && !itemImageName.isEmpty()
                  ? m_appDelegate->GetKivSkinImg2(kImageFolder, name).value<QImage>()
                  : QImage();
    m_itemImageView->setPixmap(QPixmap::fromImage(m_image));
    QPalette palette = m_itemTitleLabel->palette();
    palette.setColor(QPalette::WindowText, title);
    m_itemTitleLabel->setPalette(palette);
    update();
}

void KivMacTabBarItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
}

KivMacTabBar::KivMacTabBar(KIVCoreSDKDelegate* delegate, QWidget* parent) : QWidget(parent), m_appDelegate(delegate) {
    setFocusPolicy(Qt::StrongFocus);
    createSubViews();
}

void KivMacTabBar::applyColours(KivMacTabBarItem* item) const {
    item->bkgroundColor = SkinColour("BtnbackColor");
    item->bkgroundColorSel = SkinColour("BtnbackColor_Sel");
    item->itemTitleColor = SkinColour("BtnTxtColor");
    item->itemTitleColorSel = SkinColour("BtnTxtColor_Sel");
}

void KivMacTabBar::createSubViews() {
    m_itemArr.clear();
    FrameConfigInfo* fci = m_appDelegate ? m_appDelegate->fci() : nullptr;
    if (!fci) return;
    const auto& frameItems = fci->frameItems();
    for (qsizetype i = 0; i < frameItems.size(); ++i) {
        const auto& frameItem = frameItems.at(i);
        auto* item = new KivMacTabBarItem(m_appDelegate, this);
        item->setGeometry(0, static_cast<int>(i) * KivMacTabBarItem::kSide, KivMacTabBarItem::kSide,
                          KivMacTabBarItem::kSide);
        item->tag = 1000 + static_cast<int>(i);
        connect(item, &QAbstractButton::clicked, this, [this, item] { tabbarItemClick(item); });
        item->itemImageName = frameItem ? frameItem->image() : QString();
        item->itemTitle = frameItem ? KivUtil::F(frameItem->title()).value_or(QString()) : QString();
        item->itemSubTitle = frameItem ? KivUtil::F(frameItem->subtitle()).value_or(QString()) : QString();
        // A button that shows its image names its page when pointed at: by
        // the layout's tip for the page when it has one (two pages may
        // share a title, as the ordinary and the credit trading pages do),
        // else by the title.
        const QString tip = frameItem ? KivUtil::F(frameItem->tipInfo()).value_or(QString()) : QString();
        item->setToolTip(tip.isEmpty() ? item->itemTitle : tip);
        item->setAccessibleName(item->toolTip());
        applyColours(item);
        item->selected = static_cast<std::uint64_t>(i) == m_selecteIndex;
        item->layoutSubviews();
        item->updata();
        m_itemArr.push_back(item);
    }
}

void KivMacTabBar::tabbarItemClick(KivMacTabBarItem* item) {
    const std::uint64_t index = static_cast<std::uint64_t>(item->tag - 1000);
    qCDebug(kivScreens, "KivMacTabBar click index = %ld", static_cast<long>(index));
    setSelecteIndex(index);
}

void KivMacTabBar::setSelecteIndex(std::uint64_t index) {
    if (index == m_selecteIndex) {
        if (m_delegate) m_delegate->OnTabTouchSelectTabAtIndex(this, index);
        return;
    }
    m_selecteIndex = index;
    updateItemState();
    if (m_delegate) m_delegate->OnTabChanged(this, index);
}

void KivMacTabBar::updateItemState() {
    for (std::size_t i = 0; i < m_itemArr.size(); ++i) {
        m_itemArr[i]->selected = i == m_selecteIndex;
        m_itemArr[i]->updata();
    }
}

void KivMacTabBar::OnChangeScheme() {
    for (KivMacTabBarItem* item : m_itemArr) {
        applyColours(item);
        item->updata();
    }
}

void KivMacTabBar::keyPressEvent(QKeyEvent* event) {
    const kiv::platform::MacKeyPress press = kiv::platform::macKeyPress(*event);
    ApplyKeyRoute(RouteMainKey(press.keyCode, press.characters), m_appDelegate);
}
