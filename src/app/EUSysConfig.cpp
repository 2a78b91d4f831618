#include "app/EUSysConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/SkinPalette.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/common/widgets/customTextFieldFormatter.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/widgets/ViewAlpha.h"

namespace {

KIVCoreSDKDelegate* AppDelegate() { return KivSharedWindowController::ApplicationDelegate(); }

CustomSetting* CustomOf(KIVCoreSDKDelegate* sdk) {
    KIVCoreSDKDelegateios* core = sdk != nullptr ? sdk->quoteCore() : nullptr;
    return core != nullptr ? core->GetCustomSetting() : nullptr;
}

template <typename Widget>
Widget* Placed(Widget* widget, const QRect& frame) {
    widget->setGeometry(frame);
    widget->setFont(kivFontOfSize(13, false));
    return widget;
}

}  // namespace

EUSysConfig::EUSysConfig(QWidget* parent)
    : EUSysConfig(MakeBridgeSysConfigStore(AppDelegate() != nullptr ? AppDelegate()->GetSessionMgr() : nullptr),
                  CustomOf(AppDelegate()), parent) {}

EUSysConfig::EUSysConfig(std::unique_ptr<SysConfigStore> store, CustomSetting* custom, QWidget* parent)
    : QWidget(parent), m_store(std::move(store)), m_custom(custom), m_sdkDelegate(AppDelegate()) {
    build();
    LoadTaAPIXml();
}

EUSysConfig::~EUSysConfig() = default;

void EUSysConfig::build() {
    resize(kViewSize);
    setMinimumSize(kViewSize);
    const auto label = [this](const QString& text, const QRect& frame) {
        auto* item = Placed(new QLabel(text, this), frame);
        item->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return item;
    };

    label(QStringLiteral("行情主站:"), QRect(10, 20, 90, 26));
    m_hqSite = Placed(new QComboBox(this), QRect(108, 20, 230, 26));
    m_hqSite->setEditable(false);
    m_findBest = Placed(new QCheckBox(QStringLiteral("自动选择最优主站"), this), QRect(350, 20, 160, 26));

    m_sfhqLabel = label(QStringLiteral("扩展行情:"), QRect(10, 54, 90, 26));
    m_sfhqSite = Placed(new QComboBox(this), QRect(108, 54, 230, 26));
    m_jyLabel = label(QStringLiteral("交易主站:"), QRect(10, 54, 90, 26));
    m_jySite = Placed(new QComboBox(this), QRect(108, 54, 230, 26));
    m_xyjyLabel = label(QStringLiteral("信用交易:"), QRect(10, 54, 90, 26));
    m_xyjySite = Placed(new QComboBox(this), QRect(108, 54, 230, 26));

    label(QStringLiteral("行情刷新:"), QRect(10, 60, 90, 26));
    m_autoRefresh = Placed(new QCheckBox(QStringLiteral("定时刷新,间隔"), this), QRect(108, 60, 130, 26));
    m_refreshText = Placed(new QLineEdit(this), QRect(240, 60, 60, 26));
    label(QStringLiteral("秒"), QRect(300, 60, 22, 26))->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_lockLabel1 = label(QStringLiteral("交易锁定:"), QRect(10, 94, 90, 26));
    m_lockText = Placed(new QLineEdit(this), QRect(108, 94, 60, 26));
    m_lockLabel2 = label(QStringLiteral("分钟无操作后锁定"), QRect(170, 94, 150, 26));
    m_lockLabel2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_httpAgent = Placed(new QCheckBox(QStringLiteral("使用HTTP代理服务器"), this), QRect(20, 112, 220, 26));
    label(QStringLiteral("地址:"), QRect(10, 146, 90, 26));
    m_agentAddress = Placed(new QLineEdit(this), QRect(108, 146, 200, 26));
    label(QStringLiteral("端口:"), QRect(310, 146, 50, 26));
    m_agentPort = Placed(new QLineEdit(this), QRect(368, 146, 80, 26));
    m_agentPort->setValidator(new customTextFieldFormatter(m_agentPort));
    label(QStringLiteral("用户名:"), QRect(10, 180, 90, 26));
    m_agentUser = Placed(new QLineEdit(this), QRect(108, 180, 200, 26));
    label(QStringLiteral("密码:"), QRect(10, 214, 90, 26));
    m_agentPassword = Placed(new QLineEdit(this), QRect(108, 214, 200, 26));
    // The proxy password is never shown in the clear.
    m_agentPassword->setEchoMode(QLineEdit::Password);

    m_done = Placed(new QPushButton(QStringLiteral("确定"), this), QRect(304, 272, 90, 30));
    m_cancel = Placed(new QPushButton(QStringLiteral("取消"), this), QRect(404, 272, 90, 30));
    m_done->setDefault(true);

    connect(m_findBest, &QCheckBox::clicked, this, [this] { changeFindBest(); });
    connect(m_autoRefresh, &QCheckBox::clicked, this, [this] { changeAutoRefresh(); });
    connect(m_httpAgent, &QCheckBox::clicked, this, [this] { changeHttpAgentFlag(); });
    connect(m_refreshText, &QLineEdit::editingFinished, this, [this] { controlTextDidEndEditing(kRefreshTag); });
    connect(m_lockText, &QLineEdit::editingFinished, this, [this] { controlTextDidEndEditing(kLockTag); });
    connect(m_done, &QPushButton::clicked, this, [this] { doneButtonClick(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancelButtonClick(); });

    changeScheme();
    viewWillAppear();
}

void EUSysConfig::changeScheme() {
    ApplySkinPalette(this, KivUtil::GetSkinScheme());
    // A check box's square takes the base colour, which in the dark skin is
    // near the window's: give it the buttons' colour to stand out.
    for (QCheckBox* box : {m_findBest, m_autoRefresh, m_httpAgent}) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        box->setPalette(palette);
    }
}

void EUSysConfig::LoadTaAPIXml() {
    if (m_store == nullptr) return;
    m_model.LoadTaAPIXml(m_store->GetTaapiXML(), m_store->GetTaapiSetJson());
    fillHosts();
}

void EUSysConfig::fillHosts() {
    m_hqSite->clear();
    if (const SysConfigCluster* quote = m_model.cluster(SysConfigModel::kQuoteCluster))
        for (const SysConfigHost& host : quote->hosts) m_hqSite->addItem(host.name, host.id);
}

void EUSysConfig::viewWillAppear() {
    for (QWidget* hidden : std::initializer_list<QWidget*>{m_sfhqSite, m_jySite, m_xyjySite, m_sfhqLabel, m_jyLabel,
                                                           m_xyjyLabel, m_lockText, m_lockLabel1, m_lockLabel2}) {
        hidden->setEnabled(false);
        kiv::platform::setAlphaValue(hidden, 0);
        hidden->hide();
    }
}

void EUSysConfig::showInfo() {
    if (const SysConfigCluster* quote = m_model.cluster(SysConfigModel::kQuoteCluster)) {
        if (const std::optional<QString> name = quote->defHostName()) m_hqSite->setCurrentText(*name);
        m_findBest->setChecked(quote->findsBest());
    } else {
        m_findBest->setChecked(false);
    }
    m_hqSite->setEnabled(!m_findBest->isChecked());
    viewWillAppear();

    if (m_refreshText->validator() == nullptr) m_refreshText->setValidator(new customTextFieldFormatter(m_refreshText));
    if (m_lockText->validator() == nullptr) m_lockText->setValidator(new customTextFieldFormatter(m_lockText));
    if (m_custom != nullptr) m_refreshText->setText(QString::number(m_custom->nHQReflushTime()));
    m_autoRefresh->setChecked(true);
    m_refreshText->setEnabled(true);

    const SysConfigProxy& proxy = m_model.proxy();
    m_agentAddress->setText(proxy.server);
    m_agentPort->setText(proxy.port);
    m_agentUser->setText(proxy.user);
    m_agentPassword->setText(proxy.pass);
    m_httpAgent->setChecked(SysConfigModel::ProxyOn(proxy));
    setProxyFieldsEnabled(m_httpAgent->isChecked());
}

void EUSysConfig::setProxyFieldsEnabled(bool enabled) {
    for (QLineEdit* field : {m_agentAddress, m_agentPort, m_agentUser, m_agentPassword}) field->setEnabled(enabled);
}

void EUSysConfig::changeFindBest() { m_hqSite->setEnabled(!m_findBest->isChecked()); }

void EUSysConfig::changeAutoRefresh() {
    const bool on = m_autoRefresh->isChecked();
    m_refreshText->setEnabled(on);
    if (on && m_custom != nullptr) m_refreshText->setText(QString::number(m_custom->nHQReflushTime()));
}

void EUSysConfig::changeHttpAgentFlag() { setProxyFieldsEnabled(m_httpAgent->isChecked()); }

void EUSysConfig::controlTextDidEndEditing(int tag) {
    if (tag == kRefreshTag) {
        if (const auto value = SysConfigModel::RefreshFromText(m_refreshText->text())) {
            if (m_custom != nullptr) m_custom->setNHQReflushTime(*value);
            m_refreshText->setText(QString::number(*value));
        }
    } else if (tag == kLockTag) {
        if (const auto value = SysConfigModel::LockTimeFromText(m_lockText->text())) {
            if (m_custom != nullptr) m_custom->setNJYLockTime(*value);
            m_lockText->setText(QString::number(*value));
        }
    }
}

void EUSysConfig::doneButtonClick() {
    controlTextDidEndEditing(kRefreshTag);
    controlTextDidEndEditing(kLockTag);
    if (!m_findBest->isChecked()) {
        if (SysConfigCluster* quote = m_model.cluster(SysConfigModel::kQuoteCluster))
            if (const std::optional<QString> id = quote->hostIdByName(m_hqSite->currentText())) quote->defHost = *id;
    }
    saveRefreshPara();
    closeWindow();
}

void EUSysConfig::cancelButtonClick() { closeWindow(); }

void EUSysConfig::saveRefreshPara() {
    if (m_custom != nullptr) m_custom->flush();

    if (SysConfigCluster* quote = m_model.cluster(SysConfigModel::kQuoteCluster)) {
        const bool best = m_findBest->isChecked();
        quote->balance = best ? QStringLiteral("YES") : QStringLiteral("NO");
        if (m_store != nullptr) m_store->SetSessionPolicy(quote->id, best, quote->defHost);
    }

    const SysConfigProxy previous = m_model.proxy();
    m_model.setProxy(SysConfigModel::ProxyFromFields(m_httpAgent->isChecked(), m_agentAddress->text(),
                                                     m_agentPort->text(), m_agentUser->text(),
                                                     m_agentPassword->text()));
    if (!(m_model.proxy() == previous)) SaveTaAPIXml_Proxy();
}

void EUSysConfig::SaveTaAPIXml_Proxy() {
    if (m_store == nullptr) return;
    const QString current = m_store->GetTaapiXML();
    const std::optional<QString> text = SysConfigModel::RewriteProxy(current, m_model.proxy());
    // Nothing is written when the proxy element is missing or already holds
    // these values.
    if (text && *text != current) m_store->SetTaapiXML2(*text);
}

void EUSysConfig::closeWindow() {
    if (m_shownInSharedWindow) KivWindowController::sharedInstance(nullptr)->CloseWindow();
    else if (m_sdkDelegate != nullptr) m_sdkDelegate->closeSysConfig();
}

SysConfigWindowController::SysConfigWindowController(QWidget* window, KIVCoreSDKDelegate* sdk)
    : QObject(window), m_window(window), m_sdkDelegate(sdk) {
    initPara();
}

void SysConfigWindowController::initPara() {
    if (m_window == nullptr) return;
    m_mainView = new EUSysConfig(m_window);
    if (m_window->layout() == nullptr) {
        auto* layout = new QVBoxLayout(m_window);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    m_window->layout()->addWidget(m_mainView);
}
