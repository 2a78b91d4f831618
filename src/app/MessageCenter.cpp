/*
 * Takes in posted notices, stores them in the model and shows the current one as text with a
 * counter. Storing and paging follow one pattern: the model moves its index, then ShowInfo redraws
 * from it. Whether a new notice opens the window or only raises the new-message flag depends on
 * the main-frame flag. Every opening goes through openWindow, which prepares title, size and frame
 * of the shared window before it runs this view in it.
 */
#include "app/MessageCenter.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/SkinPalette.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/common/widgets/KivWindowController3.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

MessageCenter::MessageCenter(QWidget* parent)
    : QWidget(parent), m_appdelegate(KivSharedWindowController::ApplicationDelegate()) {
    resize(kWindowSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->setSpacing(10);

    m_text = new QTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setFocusPolicy(Qt::NoFocus);
    m_text->setFont(kivFontOfSize(14, false));
    m_text->setFrameShape(QFrame::Box);
    m_text->setLineWidth(1);
    layout->addWidget(m_text, 1);

    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    m_counter = new QLabel(this);
    m_counter->setFont(kivFontOfSize(13, false));
    m_counter->setMinimumWidth(60);
    m_previous = new QPushButton(QStringLiteral("上一条"), this);
    m_next = new QPushButton(QStringLiteral("下一条"), this);
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    for (QPushButton* button : {m_previous, m_next, m_ok}) {
        button->setFont(kivFontOfSize(13, false));
        button->setFixedSize(80, 28);
    }
    m_ok->setDefault(true);
    row->addWidget(m_counter);
    row->addStretch(1);
    row->addWidget(m_previous);
    row->addWidget(m_next);
    row->addWidget(m_ok);
    layout->addLayout(row);

    connect(m_previous, &QPushButton::clicked, this, [this] { preButtonClick(); });
    connect(m_next, &QPushButton::clicked, this, [this] { nextButtonClick(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { doneButtonClick(); });

    // An object that cannot be turned into a string gives an empty text, which is still stored and
    // counted as a notice.
    kiv::platform::NotificationCenter::defaultCenter().addObserver(
        this, kiv::notifications::MSG_POPUP_INFO,
        [this](const kiv::platform::Notification& notice) { OnPopInfo(notice.object.toString()); });

    changeScheme();
    // No notice is stored yet, so viewDidLoad moves the index from -1 to 0, and ShowInfo draws an
    // empty text and an empty counter.
    m_model.viewDidLoad();
    ShowInfo(m_model.m_nmsgindex());
}

// The delegate is cleared only while it is still this view; one set by another view stays. The
// QPointer reads null if the window was destroyed first.
MessageCenter::~MessageCenter() {
    if (KivSharedWindowController* window = m_windowController.data(); window && window->m_delegate() == this)
        window->setM_delegate(nullptr);
}

void MessageCenter::changeScheme() { ApplySkinPalette(this, KivUtil::GetSkinScheme()); }

// A window set through setM_window that has since been destroyed reads as null here, so the view
// falls back to the shared instance.
KivSharedWindowController* MessageCenter::m_window() const {
    if (m_windowController) return m_windowController.data();
    return KivWindowController3::sharedInstance(nullptr);
}

// The notice is stored in both cases; only the opening waits. Three notices before the main window
// raise one flag, and a later ShowNotify opens on the third, counted "3/3", with the others
// reached by paging back.
void MessageCenter::OnPopInfo(const QString& text) {
    ShowQsNotify(text);
    if (m_model.m_bmainframeflag()) {
        m_model.setM_bnewmsgflag(false);
        openWindow();
    } else {
        m_model.setM_bnewmsgflag(true);
    }
}

void MessageCenter::ShowQsNotify(const QString& text) {
    m_model.ShowQsNotify(text);
    ShowInfo(m_model.m_nmsgindex());
}

// The flag is cleared because opening the window delivers whatever was waiting.
void MessageCenter::ShowNotify() {
    m_model.setM_bnewmsgflag(false);
    openWindow();
}

void MessageCenter::ShowNotifyBeside(const QWidget* window) {
    m_model.setM_bnewmsgflag(false);
    openWindow(window);
}

void MessageCenter::openWindow(const QWidget* beside) {
    KivSharedWindowController* window = m_window();
    if (window == nullptr) return;
    window->SetWindowTitle(QStringLiteral("消息中心"));
    // The centre's window keeps its own size whatever the shared window
    // showed before.
    if (window->myWindow()->size() != kWindowSize) window->myWindow()->resize(kWindowSize);
    if (beside != nullptr) {
        // The login window's own screen is preferred, so that with several monitors the notice
        // opens on the one in use.
        const QScreen* screen = beside->screen() != nullptr ? beside->screen() : QGuiApplication::primaryScreen();
        window->SetWindowFrame(MessageCenterModel::FrameBeside(
            beside->frameGeometry(), kWindowSize, screen != nullptr ? screen->availableGeometry() : QRect()));
    } else {
        // GetWindowFrame reads the window's present size, so the resize above has to come first.
        window->SetWindowFrame(GetWindowFrame());
    }
    window->RunFeModal_NoCenter(this);
}

QRect MessageCenter::GetWindowFrame() const {
    const QRect main = m_appdelegate != nullptr ? m_appdelegate->GetMainViewFrame() : QRect();
    KivSharedWindowController* window = m_window();
    const QRect own = window != nullptr ? window->myWindow()->geometry() : QRect();
    return MessageCenterModel::WindowFrame(main, own);
}

// The index is only looked up, not stored: with three notices ShowInfo(99) shows "3/3", but paging
// goes on from the model's own index. setPlainText keeps any markup in a notice visible as typed
// characters.
void MessageCenter::ShowInfo(int index) {
    const MessageCenterPage page = m_model.ShowInfo(index);
    m_text->setPlainText(page.text);
    m_counter->setText(page.counter);
}

// The model stops at the first notice, so a click there just redraws the same page.
void MessageCenter::preButtonClick() {
    m_model.preButtonClick();
    ShowInfo(m_model.m_nmsgindex());
}

void MessageCenter::nextButtonClick() {
    m_model.nextButtonClick();
    ShowInfo(m_model.m_nmsgindex());
}

void MessageCenter::doneButtonClick() {
    if (KivSharedWindowController* window = m_window()) window->CloseWindow();
}
