/*
 * Shows the trading login window and joins the objects that do the work: the form decides which
 * rows and choices there are, the sequence runs the login, the road handles quotes-only entry and
 * the finder looks for a quote host. These exist from the constructor on, while the controls are
 * made in viewDidLoad(), so methods they may call early test a control for null first. A change in
 * the form comes back through formChanged(), which refills the boxes and lays the rows out anew. A
 * login starts in doneButtonClick(), which checks, copies and clears the entries before the
 * sequence takes over.
 */
#include "trade/core/widgets/KivTradeLoginControllerV2.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>

#include "trade/core/KivJyCoreV2.h"
#include "trade/core/widgets/KivYzmView.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/Paths.h"
#include "ui/platform/Timer.h"
#include "ui/platform/widgets/AlertPresenter.h"
#include "web/comm/EComm.h"

namespace {
// Positions are relative to the form's box: captions run from x 20 to 110, controls from 120 to
// 380, and each row starts 30 + 6 = 36 below the one before.
constexpr int kRowHeight = 30;
constexpr int kRowGap = 6;
constexpr int kCaptionX = 20;
constexpr int kCaptionWidth = 90;
constexpr int kControlX = 120;
constexpr int kControlWidth = 260;
constexpr int kFormX = 10;
constexpr int kFormWidth = 480;
// The forced-upgrade alert comes once the answer's handling is over.
constexpr std::chrono::milliseconds kForcedUpgradeDelay{21};
// The tips line of the start-up, which offers the quotes-only road.
constexpr char16_t kQuotesOnlyTip[] = u"请点击 \"独立行情\" 登录行情。";
// The modal alerts' tag that leaves the view once answered.
constexpr int kLeaveViewTag = 10;

// A request on an auxiliary socket client under the controller's index.
bool SendOver(EComm* comm, std::int32_t objIndex, const QByteArray& body, int reqIndex) {
    // A missing client counts as a failed send. Index and request number are narrowed to 16 bits,
    // so neither may go above 32767.
    return comm && comm->AsyncSendData(body, static_cast<int>(body.size()), static_cast<std::int16_t>(objIndex),
                                       static_cast<std::int16_t>(reqIndex));
}

QPushButton* BoxButton(const QString& title, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setFlat(false);
    return button;
}
}  // namespace

// The bridge, the app and the core are dereferenced here, so none of them may be null; custom
// stays a pointer and is tested where this class reads it. The hooks capture this object and look
// up the delegate when they run, not now.
KivTradeLoginControllerV2::KivTradeLoginControllerV2(KIVCoreSDKDelegate* delegate, const Services& services)
    : KivMacBaseViewController(delegate, nullptr, std::nullopt),
      m_services(services),
      m_road(*services.bridge, *services.app, *this),
      m_form(*services.core, services.custom, *this, *this, services.codeWanted),
      m_sequence(*services.core, *services.bridge, m_form, *this, services.custom,
                 KivTradeLoginSequence::Hooks{
                     [this](bool busy) { SetBusy(busy); },
                     [this] {
                         clearSecrets();
                         m_form.m_yzmview().GenYzm();
                     },
                     [this](int flag) {
                         if (m_uiDelegate) m_uiDelegate->OnLoginOK(flag);
                     },
                     [this] { return m_bmainlogin; },
                     [this] { m_road.initHQPara(KivQuotesOnlyRoad::OnFailure::Pass); },
                     [this] { OnClickCancel(); },
                     [this] { m_road.LoginTP(); },
                     [this] {
                         if (m_uiDelegate) m_uiDelegate->OnOptionLoginOK();
                     },
                 }) {
    m_road.setOnSuccess([this] {
        // A reconnection of the quote session on its own leaves a login
        // window opened from the main window alone: what is typed there
        // stays.
        if (m_uiDelegate && (m_road.asked() || m_bmainlogin)) m_uiDelegate->OnLoginPass();
    });
    m_sequence.setBundleVersion(services.bundleVersion);
    m_sequence.setUrlOpener([this](const QString& address) { m_services.app->OpenUrl(QUrl(address)); });
    // The cluster table has to be loaded first, because MakeSiteFinder() copies it into the
    // finder's parameters.
    LoadTaAPIXml();
    MakeSiteFinder();
}

KivTradeLoginControllerV2::~KivTradeLoginControllerV2() = default;

void KivTradeLoginControllerV2::MakeSiteFinder() {
    g_pHqComm = m_services.app->GetHqHostComm();
    g_psfHqComm = m_services.app->GetsfHqHostComm();
    HqSiteFinder::Params params;
    params.clusters = m_clusters;
    // The senders capture this object rather than the index, which is known only once SetWinobjs()
    // has returned at the end of this method; each send reads the value of that moment.
    params.standard = [this](const QByteArray& body, int reqIndex) {
        return SendOver(g_pHqComm, nwindindex, body, reqIndex);
    };
    params.extended = [this](const QByteArray& body, int reqIndex) {
        return SendOver(g_psfHqComm, nsfwindindex, body, reqIndex);
    };
    params.timeCfgPath = m_services.timeCfgPath.isEmpty()
                             ? kiv::platform::paths::homeFolder() + QStringLiteral("syscfg/timecfg.ini")
                             : m_services.timeCfgPath;
    params.programVersion = m_services.bundleVersion;
    // A function, not a value: the user may choose another firm after the finder has been made.
    params.qsid = [this] { return m_form.selectQsid; };
    HqBaseDataChain::Hooks hooks;
    hooks.status = [this](const QString& text) { showTips(text); };
    hooks.success = [this] { OnHqSuccess(); };
    hooks.upgrade = [](const QString& text) {
        kiv::platform::NotificationCenter::defaultCenter().postNotification(
            QString::fromLatin1(kiv::notifications::MSG_POPUP_INFO), text);
    };
    hooks.forcedUpgrade = [this](const QString& text) {
        // The text is captured by value, since the reference need not outlive the hook while the
        // alert waits for its delay.
        kiv::platform::runAfter(this, kForcedUpgradeDelay, [this, text] {
            KivLoginAlert alert;
            alert.style = KivLoginAlert::Style::Informational;
            alert.messageText = QStringLiteral("提示");
            alert.informativeText = text;
            alert.buttons = {QStringLiteral("确定")};
            m_sequence.ShowTaggedAlert(alert, kLeaveViewTag);
        });
    };
    hooks.sendFailed = [this] { ResetHqButtons(); };
    m_finder = std::make_unique<HqSiteFinder>(*m_services.bridge, *m_services.app, std::move(params), std::move(hooks));
    m_finder->setTiming(m_services.hqSearchTiming);
    m_finder->setProperAddress(&EComm::properAddressForHost);
    m_finder->chain().setCustom(m_services.custom);
    // Made after the finder, because both receivers are given its one chain: answers from the
    // standard and the extended client end up in the same place.
    m_hqReceiver = std::make_unique<HqBaseDataReceiver>(m_finder->chain(), nullptr);
    m_sfhqReceiver = std::make_unique<HqBaseDataReceiver>(m_finder->chain(), nullptr);
    // The index returned here is the one the senders above use. Without a client the index keeps
    // its value, which does no harm, as SendOver() returns false before using it.
    if (g_pHqComm) nwindindex = g_pHqComm->areceiver().SetWinobjs(m_hqReceiver.get());
    if (g_psfHqComm) nsfwindindex = g_psfHqComm->areceiver().SetWinobjs(m_sfhqReceiver.get());
}

// The finder can report a failed send before viewDidLoad() has made the buttons, hence the tests.
void KivTradeLoginControllerV2::ResetHqButtons() {
    if (hqButton) hqButton->setDown(false);
    if (m_loginbutton) m_loginbutton->setEnabled(true);
}

void KivTradeLoginControllerV2::LoadTaAPIXml() { m_clusters = m_services.app->LoadClusterTable(); }

QWidget* KivTradeLoginControllerV2::loadView() {
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("KivTradeLoginView"));
    return view;
}

// All controls and the row table must be complete before the formChanged() call near the end,
// since FillCombos() and LayoutForm() use them without testing for null.
void KivTradeLoginControllerV2::viewDidLoad() {
    QWidget* root = view();
    m_logo = new QLabel(root);
    m_logo->setAlignment(Qt::AlignCenter);
    const QVariant logo = m_services.app->GetKivSkinImg2(QStringLiteral("KivCore"), QStringLiteral("logo"));
    if (logo.canConvert<QImage>() && !logo.value<QImage>().isNull()) {
        // Drawn into the 500 by 40 frame whatever the image's own scale.
        QImage image = logo.value<QImage>();
        image.setDevicePixelRatio(1.0);
        m_logo->setPixmap(QPixmap::fromImage(image.scaled(kWidth, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }

    tradeForm = new QGroupBox(root);
    tradeBox = new QGroupBox(root);
    hqButton = BoxButton(QStringLiteral("独立行情"), tradeBox);
    txSetButton = BoxButton(QStringLiteral("系统设置"), tradeBox);
    cancelButton = BoxButton(QStringLiteral("退 出"), tradeBox);
    hqButton->setGeometry(200, 50, 80, 30);
    txSetButton->setGeometry(200, 120, 80, 30);
    cancelButton->setGeometry(200, 190, 80, 30);
    connect(hqButton, &QPushButton::clicked, this, [this] { initHQPara(); });
    connect(txSetButton, &QPushButton::clicked, this, [this] { txSetClick(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancelButtonClick(); });

    showTipsLabel = new QLabel(m_tradingOnly ? QString() : QString::fromUtf16(kQuotesOnlyTip), root);
    QFont tipsFont = showTipsLabel->font();
    tipsFont.setPixelSize(13);
    showTipsLabel->setFont(tipsFont);
    showTipsLabel->setIndent(kFormX);
    // The tips take the window's text colour of the skin shown, or white in
    // the edition that asks for it. A style sheet would fix the colour the
    // label had when it was polished, which the other skin cannot read.
    if (m_services.custom && m_services.custom->m_qsjc() == QLatin1String("WELB"))
        showTipsLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    // The form's controls, made once; the rows place those they show.
    m_segment = new QWidget(tradeForm);
    m_segmentButtons = new QButtonGroup(m_segment);
    m_segmentButtons->setExclusive(true);
    connect(m_segmentButtons, &QButtonGroup::idClicked, this, [this](int id) { m_form.selectSegment(id); });
    qs_Combobox = new QComboBox(tradeForm);
    zhlx_Combobox = new QComboBox(tradeForm);
    yyb_Combobox = new QComboBox(tradeForm);
    account_Combobox = new QComboBox(tradeForm);
    account_Combobox->setEditable(true);
    // Box indexes are handed to the form as its item numbers, so a typed account must not become
    // an item of its own.
    account_Combobox->setInsertPolicy(QComboBox::NoInsert);
    account_Combobox->lineEdit()->installEventFilter(this);
    account_Combobox->lineEdit()->setPlaceholderText(QStringLiteral("请输入账号"));
    connect(account_Combobox->lineEdit(), &QLineEdit::returnPressed, this, [this] { getEnter(Account); });
    // Plain names, not a structured binding: the lambda below captures the tag.
    for (const auto& entry :
         {std::pair{qs_Combobox, KivTradeLoginForm::kTagQs}, std::pair{zhlx_Combobox, KivTradeLoginForm::kTagZhlx},
          std::pair{yyb_Combobox, KivTradeLoginForm::kTagYyb},
          std::pair{account_Combobox, KivTradeLoginForm::kTagAccount}}) {
        const auto tag = entry.second;
        // activated() comes from a choice of the user, not from setCurrentIndex(), so FillCombos()
        // can set the shown item without the form taking it for a new selection.
        connect(entry.first, &QComboBox::activated, this,
                [this, tag](int index) { m_form.comboBoxSelectionDidChange(tag, index); });
    }
    auto secure = [this](int tag) {
        auto* field = new CustomSecureTextField(tradeForm);
        field->setTag(tag);
        field->focusDelegate = this;
        return field;
    };
    password_Text = secure(Password);
    txmm_Text = secure(TxPassword);
    // The code is no secret: its entry shows what is typed.
    yz_Text = new CustonTextField(tradeForm);
    yz_Text->setTag(Code);
    yz_Text->setFocusDelegate(this);
    yz_Text->setMaxLength(4);
    m_yzmview = new KivYzmView(m_form.m_yzmview(), tradeForm);
    // What was typed belongs to the code just replaced.
    m_yzmview->setOnNewCode([this] {
        // The typed code goes and the cursor returns to the entry, ready for the new one.
        yz_Text->clear();
        yz_Text->setFocus();
    });
    saveAccount = new QCheckBox(QStringLiteral("记住账号"), tradeForm);
    saveAccount->setChecked(m_services.custom && m_services.custom->m_bsavejyzh() != 0);
    // clicked() is not sent by setChecked(), so showing the stored setting does not write it back.
    connect(saveAccount, &QCheckBox::clicked, this, [this] { OnSaveZhClick(); });
    m_loginbutton = new QPushButton(QStringLiteral("登 录"), tradeForm);
    m_loginbutton->setDefault(true);
    connect(m_loginbutton, &QPushButton::clicked, this, [this] { doneButtonClick(); });
    m_indicator = new QProgressBar(tradeForm);
    // A range of 0 to 0 makes Qt draw a moving busy bar instead of a share done.
    m_indicator->setRange(0, 0);
    m_indicator->setTextVisible(false);
    m_indicator->hide();

    auto caption = [this](const QString& text) {
        auto* label = new QLabel(text, tradeForm);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    // A row name appears once for each widget of the row, and the order matters: LayoutForm() puts
    // the first label of a row in the caption column, so the caption must stand ahead of the
    // controls. The ZH caption starts empty because its wording depends on the login type and is
    // set at each layout.
    m_rowWidgets = {
        {QStringLiteral("SEGMENT"), m_segment},   {QStringLiteral("QS"), caption(QStringLiteral("券商"))},
        {QStringLiteral("QS"), qs_Combobox},      {QStringLiteral("ZHLX"), caption(QStringLiteral("账号类型"))},
        {QStringLiteral("ZHLX"), zhlx_Combobox},  {QStringLiteral("YYB"), caption(QStringLiteral("营业部"))},
        {QStringLiteral("YYB"), yyb_Combobox},    {QStringLiteral("ZH"), caption(QString())},
        {QStringLiteral("ZH"), account_Combobox}, {QStringLiteral("PW"), caption(QStringLiteral("交易密码"))},
        {QStringLiteral("PW"), password_Text},    {QStringLiteral("TXMM"), caption(QStringLiteral("通讯密码"))},
        {QStringLiteral("TXMM"), txmm_Text},      {QStringLiteral("YZM"), caption(QStringLiteral("验证码"))},
        {QStringLiteral("YZM"), yz_Text},         {QStringLiteral("YZM"), m_yzmview},
    };
    QWidget::setTabOrder(account_Combobox, password_Text);
    QWidget::setTabOrder(password_Text, txmm_Text);
    QWidget::setTabOrder(txmm_Text, yz_Text);
    formChanged();
    // With 记住账号 on, the account logged in last (the head of the history
    // of the host type) is filled in, its login mode with it.
    if (saveAccount->isChecked() && account_Combobox->currentText().isEmpty() &&
        m_form.numberOfItemsInComboBox(KivTradeLoginForm::kTagAccount) > 0) {
        // Setting the box's index would not send activated(), so the form is told of the choice
        // directly.
        m_form.comboBoxSelectionDidChange(KivTradeLoginForm::kTagAccount, 0);
        password_Text->setFocus();
    }
}

// With 4 rows this gives (4 + 1) * 36 + 6 + 10 = 196. LayoutForm() starts at y 10, so the login
// button's row begins at 154 and ends at 184, leaving 12 below it. A change to the starting y or
// the row step there has to be matched here.
int KivTradeLoginControllerV2::FormHeight() const {
    // The rows, then the row of the check box and the login button.
    return (static_cast<int>(m_form.m_tableData().size()) + 1) * (kRowHeight + kRowGap) + kRowGap + 10;
}

// The form ends at 40 plus its height and the button box starts 270 above the bottom, so the two
// stay apart only while kBaseHeight is at least 310 (logo 40, box 250, tips 20). Without the box
// 60 is enough.
QSize KivTradeLoginControllerV2::contentSize() const {
    return QSize(kWidth, (m_tradingOnly ? kTradingOnlyBaseHeight : kBaseHeight) + FormHeight());
}

// May come before the view is loaded: the flag is then merely kept, formChanged() returns at once,
// and viewDidLoad() reads the flag for the tips and the layout.
void KivTradeLoginControllerV2::setTradingOnly(bool tradingOnly) {
    if (m_tradingOnly == tradingOnly) return;
    m_tradingOnly = tradingOnly;
    if (showTipsLabel) showTipsLabel->setText(tradingOnly ? QString() : QString::fromUtf16(kQuotesOnlyTip));
    formChanged();
}

void KivTradeLoginControllerV2::FillCombos() {
    auto fill = [this](QComboBox* box, int tag, const QString& shown) {
        // Keeps the clearing and refilling from being heard as changes of index or text.
        const QSignalBlocker block(box);
        box->clear();
        // A missing value goes in as an empty item instead of being skipped, or the later items
        // would no longer match the form's numbering.
        for (int i = 0; i < m_form.numberOfItemsInComboBox(tag); ++i)
            box->addItem(m_form.objectValueForItemAtIndex(tag, i).value_or(QString()));
        // A text that is not in the list gives -1, which leaves nothing selected.
        box->setCurrentIndex(box->findText(shown));
    };
    fill(zhlx_Combobox, KivTradeLoginForm::kTagZhlx, m_form.zhlxText());
    fill(yyb_Combobox, KivTradeLoginForm::kTagYyb, m_form.yybText());
    // When the core has no record of the chosen firm, the box keeps the list and selection it had.
    if (const auto firm = m_services.core->GetQSInfo(m_form.selectQsid))
        fill(qs_Combobox, KivTradeLoginForm::kTagQs, firm->qstag());
    // Refilling also empties the edit line, so the account being typed is set aside and put back
    // afterwards.
    const QString typed = account_Combobox->currentText();
    fill(account_Combobox, KivTradeLoginForm::kTagAccount, QString());
    account_Combobox->setEditText(typed);

    // The segment bar: one checkable button per host type.
    for (QAbstractButton* button : m_segmentButtons->buttons()) {
        m_segmentButtons->removeButton(button);
        delete button;
    }
    const QStringList titles = m_form.segmentTitles();
    const auto types = m_form.segmentHostTypes();
    // Whole pixels only: three titles get 260 / 3 = 86 each, leaving 2 unused at the right. The
    // test for an empty list avoids a division by zero.
    const int width = titles.isEmpty() ? 0 : kControlWidth / static_cast<int>(titles.size());
    for (int i = 0; i < titles.size(); ++i) {
        auto* button = new QPushButton(titles.at(i), m_segment);
        button->setCheckable(true);
        // Titles and host types run in parallel, so there must be at least as many types as
        // titles.
        button->setChecked(types.at(i) == m_form.selectHostType);
        button->setGeometry(i * width, 0, width, kRowHeight);
        // A child added to a parent that is already visible stays hidden until it is shown.
        button->show();
        // The id is the position in the title list, and it is what idClicked() passes on to
        // selectSegment().
        m_segmentButtons->addButton(button, i);
    }
}

void KivTradeLoginControllerV2::LayoutForm() {
    const QStringList& rows = m_form.m_tableData();
    const int formHeight = FormHeight();
    const int height = contentSize().height();
    view()->setFixedSize(kWidth, height);
    m_logo->setGeometry(0, 0, kWidth, 40);
    tradeForm->setGeometry(kFormX, 40, kFormWidth, formHeight);
    // The box ends above the tips' line, so that no border runs through
    // their text.
    tradeBox->setGeometry(10, height - 270, 480, 250);
    tradeBox->setVisible(!m_tradingOnly);
    showTipsLabel->setGeometry(0, height - 20, kWidth, 20);

    // Only the controls of rows gone are hidden: hiding one that stays would
    // take the focus from it, or from the one a click is giving it.
    for (const auto& [row, widget] : m_rowWidgets)
        if (!rows.contains(row)) widget->hide();
    // The first row starts at 10, the next ones at 46, 82 and so on, in the order the form lists
    // them.
    int y = kRowGap + 4;
    for (const QString& row : rows) {
        bool captionDone = false;
        for (const auto& [name, widget] : m_rowWidgets) {
            if (name != row) continue;
            // The tests go from the special widgets to the general case: whatever is not the
            // segment bar, a caption or part of the code row gets the full control width.
            if (widget == m_segment) {
                widget->setGeometry(kControlX, y, kControlWidth, kRowHeight);
            } else if (qobject_cast<QLabel*>(widget) && !captionDone) {
                widget->setGeometry(kCaptionX, y, kCaptionWidth, kRowHeight);
                // The cast relies on the qobject_cast in the condition above. The caption is set
                // anew each time because the login type may have changed since the last layout.
                if (row == QLatin1String("ZH")) static_cast<QLabel*>(widget)->setText(m_form.loginTypeLabel());
                captionDone = true;
            } else if (widget == yz_Text) {
                widget->setGeometry(kControlX, y, 120, kRowHeight);
            } else if (widget == m_yzmview) {
                // Shares the row with the code's entry: the entry takes x 120 to 240, the picture
                // 250 to 330.
                widget->setGeometry(kControlX + 130, y, 80, kRowHeight);
            } else {
                widget->setGeometry(kControlX, y, kControlWidth, kRowHeight);
            }
            widget->show();
        }
        y += kRowHeight + kRowGap;
    }
    saveAccount->setGeometry(kControlX, y, 100, kRowHeight);
    m_loginbutton->setGeometry(kControlX + 110, y, 80, kRowHeight);
    m_indicator->setGeometry(kControlX + 200, y + 8, 60, 14);
    // Told last, when the view already has its new size and the controls are in place.
    if (m_sizeObserver) m_sizeObserver(QSize(kWidth, height));
}

// The form exists before the view does and may report a change that early. Such a call can be
// dropped, because viewDidLoad() makes one of its own once the controls are there.
void KivTradeLoginControllerV2::formChanged() {
    if (!isViewLoaded() || !m_logo) return;
    FillCombos();
    LayoutForm();
    m_yzmview->update();
}

// The disabled login button is also the mark of a login under way: doneButtonClick() then does
// nothing, and logoutsys() ends the login before leaving. Anything that enables the button changes
// what those two do.
void KivTradeLoginControllerV2::SetBusy(bool busy) {
    if (!m_loginbutton) return;
    m_loginbutton->setEnabled(!busy);
    m_indicator->setVisible(busy);
}

// ---- Actions --------------------------------------------------------------------

void KivTradeLoginControllerV2::txSetClick() { m_services.app->onTeleSet(); }

// Leaving is ignored while the sequence's flag is set. A login still running is ended as failed
// first, and the delegate is told last, so that nothing here touches the window after it.
void KivTradeLoginControllerV2::logoutsys() {
    if (m_sequence.m_bcpflag()) return;
    if (m_loginbutton && !m_loginbutton->isEnabled()) m_sequence.DoLoginFail(m_sequence.m_clientinfo());
    clearSecrets();
    if (m_uiDelegate) m_uiDelegate->OnLoginQuit();
}

// Return in an entry leads here as well as the button, so the button's state has to be tested to
// keep a second login from starting on top of the first. CheckInput() must run while the entries
// are still filled, ahead of clearSecrets().
void KivTradeLoginControllerV2::doneButtonClick() {
    if (m_loginbutton && !m_loginbutton->isEnabled()) return;
    if (!m_form.CheckInput()) return;
    // The account the checks took, trimmed, is the one sent.
    const QString account = text(Account);
    const QString password = password_Text->text();
    // Text left in the entry while its row is not shown must not be sent, so it counts as empty.
    const QString txpassword = m_form.IsShowTXMM() ? txmm_Text->text() : QString();
    // The login record holds the passwords from here on, enciphered.
    clearSecrets();
    m_sequence.toDoLogin(account, password, txpassword);
}

void KivTradeLoginControllerV2::OnSaveZhClick() { m_form.OnSaveZhClick(saveAccount->isChecked()); }

void KivTradeLoginControllerV2::clearSecrets() {
    // The password entry stands for all three, which are made together in viewDidLoad().
    if (!password_Text) return;
    password_Text->clear();
    txmm_Text->clear();
    yz_Text->clear();
}

void KivTradeLoginControllerV2::getEnter(int tag) {
    // The form decides what Return does in this entry; the login click is handed over as a
    // callback for it to use.
    m_form.getEnter(tag, [this] { doneButtonClick(); });
}

// ---- Entries --------------------------------------------------------------------

QString KivTradeLoginControllerV2::text(Entry entry) {
    // The form may ask before the controls are made; every entry then reads as empty, and
    // setText() and focus() do nothing.
    if (!account_Combobox) return {};
    switch (entry) {
        // Only the account is trimmed: a blank in a password may be part of it, so the other
        // entries are returned as typed.
        case Account: return account_Combobox->currentText().trimmed();
        case Password: return password_Text->text();
        case Code: return yz_Text->text();
        case TxPassword: return txmm_Text->text();
        default: return {};
    }
}

void KivTradeLoginControllerV2::setText(Entry entry, const QString& value) {
    if (!account_Combobox) return;
    switch (entry) {
        case Account: account_Combobox->setEditText(value); break;
        case Password: password_Text->setText(value); break;
        case Code: yz_Text->setText(value); break;
        case TxPassword: txmm_Text->setText(value); break;
        default: break;
    }
}

void KivTradeLoginControllerV2::focus(Entry entry) {
    if (!account_Combobox) return;
    switch (entry) {
        case Account: account_Combobox->setFocus(); break;
        case Password: password_Text->setFocus(); break;
        case Code: yz_Text->setFocus(); break;
        case TxPassword: txmm_Text->setFocus(); break;
        default: break;
    }
}

void KivTradeLoginControllerV2::showTips(const QString& tips) {
    // A text that arrives before the label exists is dropped, not kept for later.
    if (showTipsLabel) showTipsLabel->setText(tips);
}

bool KivTradeLoginControllerV2::eventFilter(QObject* watched, QEvent* event) {
    // The focus is only noted here: without a return the event goes on to the base class and
    // reaches the entry as usual.
    if (account_Combobox && watched == account_Combobox->lineEdit() && event->type() == QEvent::FocusIn)
        getFocus(Account);
    // Keys typed beside the entries go nowhere: the login window has no
    // keyboard wizard. Escape leaves a trading login, which has no "退 出".
    if (isViewLoaded() && watched == view() && event->type() == QEvent::KeyPress) {
        if (m_tradingOnly && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) logoutsys();
        return true;
    }
    return KivMacBaseViewController::eventFilter(watched, event);
}

void KivTradeLoginControllerV2::ShowAlert(const KivLoginAlert& alert, std::function<void(int)> completion) {
    kiv::platform::AlertRequest request;
    request.style = alert.style == KivLoginAlert::Style::Critical ? kiv::platform::AlertRequest::Style::Critical
                                                                  : kiv::platform::AlertRequest::Style::Informational;
    request.messageText = alert.messageText;
    request.informativeText = alert.informativeText;
    request.buttons = alert.buttons;
    // Before the view is loaded there is no window to attach to, and the alert is presented
    // without one.
    request.window = isViewLoaded() ? view()->window() : nullptr;
    // The cause is the key by which DismissAlerts() later names the alerts to close, so both sides
    // must use the same text.
    request.cause = alert.cause;
    // The completion is moved into the handler, because the answer may come after this method has
    // returned. It may be empty, for an alert whose answer does not matter.
    kiv::platform::AlertPresenter::current().present(request, [completion = std::move(completion)](int response) {
        if (completion) completion(response);
    });
}

void KivTradeLoginControllerV2::DismissAlerts(const QString& cause) {
    kiv::platform::AlertPresenter::current().dismiss(cause);
}
