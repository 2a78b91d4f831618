#include "quote/lists/widgets/KivMGViewController.h"

#include <memory>

#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QtDebug>

#include "quote/lists/widgets/KivMultiStockBlockViewController.h"
#include "quote/lists/widgets/KivMultiStockViewController.h"
#include "quote/lists/widgets/ListScreenKit.h"
#include "ui/common/KivUtil.h"
#include "ui/config/KivItemInfo.h"
#include "ui/platform/FileStampCache.h"
#include "ui/platform/XmlAttributes.h"
#include "ui/platform/XmlDocument.h"

KivMGViewController::KivMGViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                         const std::optional<QVariantMap>& param)
    : KivMacBaseViewController(delegate, std::move(item), param) {}

KivMGViewController::~KivMGViewController() {
    // The hosted screen's view lives in this view: let it go first.
    m_hosted.reset();
}

namespace {

using SharedXml = std::shared_ptr<const kiv::platform::XmlDocument>;

// Every quote list page looks its zone up when it is made: the zones'
// file is parsed once and kept until it changes on disk.
SharedXml ZoneFile() {
    static kiv::platform::FileStampCache<SharedXml> parsed;
    return parsed
        .get(KivUtil::JoinPath(KivUtil::GetHomePath(), QStringLiteral("config/hqzoneinfo2.xml")),
             [](const QString& file) -> SharedXml {
                 auto outcome = kiv::platform::XmlDocument::parseFile(file);
                 return outcome ? std::make_shared<const kiv::platform::XmlDocument>(std::move(outcome).value())
                                : nullptr;
             })
        .value_or(nullptr);
}

}  // namespace

std::optional<KivStockSectionCell> KivMGViewController::getStockSectionByZone(const QString& zone) {
    const SharedXml doc = ZoneFile();
    if (!doc) return std::nullopt;
    for (const kiv::platform::XmlNode& node : doc->select(QStringLiteral("/ProfileOfSystem/Zone"))) {
        if (GetAttributeStringValue(node, QStringLiteral("ID")) != zone) continue;
        KivStockSectionCell cell = KivStockSectionCell::OfZone(node);
        cell.blockType = GetAttributeStringValue(node, QStringLiteral("blocktype"));
        return cell;
    }
    return std::nullopt;
}

QWidget* KivMGViewController::loadView() {
    auto* view = new QWidget;
    PaintListView(*view);
    return view;
}

void KivMGViewController::viewDidLoad() {
    const KivItemInfoPtr& item = iteminfo();
    if (!item || !item->zones() || item->zones()->isEmpty()) return;
    const QString zone = item->zones()->first();
    const std::optional<KivStockSectionCell> section = getStockSectionByZone(zone);
    if (section && (section->name == QLatin1String("KivBKZS") || section->name == QLatin1String("KivBKZS2"))) {
        m_hosted = std::make_unique<KivMultiStockBlockViewController>(m_sdkdelegate(), *section, m_bridge);
    } else {
        auto list = std::make_unique<KivMultiStockViewController>(m_sdkdelegate(), section, m_bridge);
        if (zone == QLatin1String("bk_history")) list->m_bzjllflag = true;
        m_hosted = std::move(list);
    }
    m_hosted->setVcdelegate(vcdelegate());
    m_hosted->setParentvc(this);
    auto* layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_hosted->view());
}

void KivMGViewController::RefreshView() {
    if (m_hosted) m_hosted->RefreshView();
}

void KivMGViewController::changeScheme() {
    if (isViewLoaded()) PaintListView(*view());
    if (m_hosted) m_hosted->changeScheme();
}

void MyNsButton::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (isEnabled() && m_menuflag && menu() != nullptr) menu()->popup(mapToGlobal(event->position().toPoint()));
}

void MyNsButton::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
