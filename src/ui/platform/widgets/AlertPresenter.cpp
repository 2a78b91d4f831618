#include "ui/platform/widgets/AlertPresenter.h"

#include <algorithm>
#include <atomic>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include "ui/platform/Timer.h"

namespace kiv::platform {
namespace {

std::atomic<AlertPresenter*> g_installed{nullptr};
QPointer<QWidget> g_alertMainWindow;

// The lines a box shows. Empty lines at the end show nothing but would
// stand as an empty band between the text and the buttons (an order's
// confirmation ends in several), so the text ends with its last line that
// shows something.
QString plainLines(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) --end;
    text.truncate(end);
    return text;
}

QStringList buttonsOf(const AlertRequest& request) {
    return request.buttons.isEmpty() ? QStringList{QStringLiteral("确定")} : request.buttons;
}

QMessageBox::Icon iconOf(AlertRequest::Style style) {
    switch (style) {
        case AlertRequest::Style::Informational: return QMessageBox::Information;
        case AlertRequest::Style::Critical: return QMessageBox::Critical;
        case AlertRequest::Style::Warning: break;
    }
    return QMessageBox::Warning;
}

bool alertWindowShown(const QWidget* widget) { return widget && widget->window()->isVisible(); }

// Two requests show the same box: the same owner, style, texts and buttons.
bool sameAlertBox(const AlertRequest& a, const AlertRequest& b) {
    return alertOwner(a) == alertOwner(b) && a.style == b.style && a.messageText == b.messageText &&
           a.informativeText == b.informativeText && buttonsOf(a) == buttonsOf(b) && !a.accessory && !b.accessory;
}

// A later request joins the open box of its cause, or an open box equal
// to it.
template <typename Boxes, typename RequestOf>
auto findJoinableAlert(Boxes& boxes, const AlertRequest& request, RequestOf requestOf) {
    if (!request.cause.isEmpty()) {
        auto it = std::find_if(boxes.begin(), boxes.end(),
                               [&](const auto& box) { return requestOf(box).cause == request.cause; });
        if (it != boxes.end()) return it;
    }
    return std::find_if(boxes.begin(), boxes.end(),
                        [&](const auto& box) { return sameAlertBox(requestOf(box), request); });
}

// The accessory goes between the texts and the buttons.
void addAccessory(QMessageBox* box, QWidget* accessory) {
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    auto* buttonBox = box->findChild<QDialogButtonBox*>();
    if (!grid || !buttonBox) return;
    grid->removeWidget(buttonBox);
    const int row = grid->rowCount();
    grid->addWidget(accessory, row, 1, 1, grid->columnCount() - 1);
    grid->addWidget(buttonBox, row + 1, 0, 1, grid->columnCount());
}

// Room the window's title bar takes beside its title: the window icon and
// the close, minimise and maximise buttons of the usual window managers.
constexpr int kTitleBarRoom = 180;

// The box is named after the program and is wide enough for its title bar
// to show that name in full: a box of a short text is otherwise so narrow
// that the window manager cuts the name to its first character.
void fitTitle(QMessageBox* box) {
    box->setWindowTitle(QGuiApplication::applicationDisplayName());
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    if (!grid) return;
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    const int width = metrics.horizontalAdvance(box->windowTitle()) + kTitleBarRoom;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

QMessageBox* makeBox(const AlertRequest& request, QWidget* owner, QList<QAbstractButton*>& buttons) {
    auto* box = new QMessageBox(owner);
    box->setIcon(iconOf(request.style));
    box->setTextFormat(Qt::PlainText);
    box->setText(plainLines(request.messageText));
    box->setInformativeText(plainLines(request.informativeText));
    // Every button in the action role keeps the order the caller gave.
    for (const QString& label : buttonsOf(request)) buttons.append(box->addButton(label, QMessageBox::ActionRole));
    box->setDefaultButton(qobject_cast<QPushButton*>(buttons.front()));
    box->setEscapeButton(buttons.back());
    if (request.accessory) addAccessory(box, request.accessory);
    fitTitle(box);
    return box;
}

int responseOf(QMessageBox* box, const QList<QAbstractButton*>& buttons) {
    qsizetype index = buttons.indexOf(box->clickedButton());
    if (index < 0) index = buttons.size() - 1;  // closed without a button: as the escape button
    return kAlertFirstButtonReturn + static_cast<int>(index);
}

}  // namespace

namespace {
// The window under a box: boxes never own each other, so one box's closing
// never takes another with it.
QWidget* windowBeneathAlerts(QWidget* window) {
    while (qobject_cast<QMessageBox*>(window))
        window = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    return alertWindowShown(window) ? window : nullptr;
}
}  // namespace

namespace {

// Keeps an open box in front of the window it belongs to. When that window
// goes while the box is open (the login window closing under its notice),
// the box moves over the window in front then, or, with none on screen,
// stands alone until the main window comes; whenever its window is shown
// or activated again the box is raised above it, so no window drawn later
// covers it.
class BoxKeeper final : public QObject {
public:
    BoxKeeper(QMessageBox* box, QWidget* owner) : QObject(box), m_box(box) { watch(owner); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_owner) {
            if (event->type() == QEvent::Hide) {
                later();
            } else if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) {
                // Above its window, without taking the keys from it, once
                // the window's own raise that follows its show is done.
                raiseLater();
            }
        } else if (m_alone && event->type() == QEvent::Show && watched == AlertPresenter::mainWindow()) {
            later();
        }
        return false;
    }

private:
    void watch(QWidget* owner) {
        if (m_owner) m_owner->removeEventFilter(this);
        if (!m_owner && m_alone) qApp->removeEventFilter(this);
        m_owner = owner;
        m_alone = !owner;
        // Alone, the box waits for the main window's show, which only the
        // application's filter sees before the window is registered.
        if (owner) owner->installEventFilter(this);
        else qApp->installEventFilter(this);
    }

    // Once the window's hide or show is over: the window shown after the
    // one that went is then on screen.
    void later() {
        QMetaObject::invokeMethod(
            this, [this] { rehome(); }, Qt::QueuedConnection);
    }

    void raiseLater() {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_box && m_box->isVisible()) m_box->raise();
            },
            Qt::QueuedConnection);
    }

    void rehome() {
        if (!m_box) return;
        QWidget* owner = alertOwner(AlertRequest{});
        if (owner == m_box || owner == m_owner) owner = nullptr;
        if (!owner && !m_owner) return;
        const bool shown = m_box->isVisible();
        // A new parent hides the box; its modality changes only while it
        // is hidden.
        m_box->setParent(owner, m_box->windowFlags());
        m_box->setWindowModality(Qt::NonModal);
        watch(owner);
        if (shown || owner) {
            m_box->show();
            m_box->raise();
            m_box->activateWindow();
            raiseLater();
        }
    }

    QPointer<QMessageBox> m_box;
    QPointer<QWidget> m_owner;
    bool m_alone = false;
};

}  // namespace

QWidget* alertOwner(const AlertRequest& request) {
    if (alertWindowShown(request.window)) return request.window->window();
    if (QWidget* modal = QApplication::activeModalWidget(); alertWindowShown(modal))
        if (QWidget* owner = windowBeneathAlerts(modal->window())) return owner;
    if (QWidget* active = QApplication::activeWindow(); alertWindowShown(active))
        if (QWidget* owner = windowBeneathAlerts(active->window())) return owner;
    if (alertWindowShown(g_alertMainWindow)) return g_alertMainWindow->window();
    return nullptr;
}

AlertPresenter& AlertPresenter::current() {
    if (AlertPresenter* installed = g_installed.load(std::memory_order_acquire)) return *installed;
    static MessageBoxAlertPresenter* presenter = new MessageBoxAlertPresenter;
    return *presenter;
}

void AlertPresenter::install(AlertPresenter* presenter) { g_installed.store(presenter, std::memory_order_release); }

void AlertPresenter::setMainWindow(QWidget* window) { g_alertMainWindow = window; }
QWidget* AlertPresenter::mainWindow() { return g_alertMainWindow; }

// ---- The message boxes ---------------------------------------------------------

struct MessageBoxAlertPresenter::Open {
    AlertRequest request;
    QPointer<QMessageBox> box;
    QList<QAbstractButton*> buttons;
    std::vector<Completion> completions;
    bool dismissed = false;
};

MessageBoxAlertPresenter::MessageBoxAlertPresenter() = default;

MessageBoxAlertPresenter::~MessageBoxAlertPresenter() {
    const auto open = std::move(m_open);
    for (const auto& each : open) delete each->box.data();
}

int MessageBoxAlertPresenter::openCount() const { return static_cast<int>(m_open.size()); }

void MessageBoxAlertPresenter::present(const AlertRequest& request, Completion completion) {
    const auto joined =
        findJoinableAlert(m_open, request, [](const auto& open) -> const AlertRequest& { return open->request; });
    if (joined != m_open.end()) {
        Open& open = **joined;
        if (completion) open.completions.push_back(std::move(completion));
        // The newest word on the cause.
        open.request.messageText = request.messageText;
        open.request.informativeText = request.informativeText;
        if (open.box) {
            open.box->setText(plainLines(request.messageText));
            open.box->setInformativeText(plainLines(request.informativeText));
            open.box->raise();
        }
        delete request.accessory.data();
        return;
    }
    QWidget* owner = alertOwner(request);
    auto open = std::make_unique<Open>();
    open->request = request;
    QMessageBox* box = makeBox(request, owner, open->buttons);
    open->box = box;
    if (completion) open->completions.push_back(std::move(completion));
    box->setAttribute(Qt::WA_DeleteOnClose);
    Open* held = open.get();
    m_open.push_back(std::move(open));
    // A box deleted after the presenter ended finds nothing to take.
    const auto take = [this, held, life = std::weak_ptr<int>(m_life)]() -> std::unique_ptr<Open> {
        if (!life.lock()) return nullptr;
        const auto it = std::find_if(m_open.begin(), m_open.end(), [&](const auto& o) { return o.get() == held; });
        if (it == m_open.end()) return nullptr;
        std::unique_ptr<Open> done = std::move(*it);
        m_open.erase(it);
        return done;
    };
    QObject::connect(box, &QMessageBox::finished, box, [take](int) {
        const std::unique_ptr<Open> done = take();
        if (!done) return;
        const int response = done->dismissed ? kAlertDismissedReturn : responseOf(done->box, done->buttons);
        for (const Completion& each : done->completions) each(response);
    });
    // A box that goes with its window unanswered is over too.
    QObject::connect(box, &QObject::destroyed, [take] {
        if (const std::unique_ptr<Open> done = take())
            for (const Completion& each : done->completions) each(kAlertDismissedReturn);
    });
    new BoxKeeper(box, owner);
    if (owner && request.window && owner == request.window->window()) {
        box->open();
        box->activateWindow();
        return;
    }
    // Over another window the box stays in front of it without blocking
    // it, and takes the keys typed next; with no window on screen it holds
    // the application.
    box->setWindowModality(owner ? Qt::NonModal : Qt::ApplicationModal);
    box->show();
    box->raise();
    box->activateWindow();
}

int MessageBoxAlertPresenter::runModal(const AlertRequest& request) {
    QList<QAbstractButton*> buttons;
    QMessageBox* box = makeBox(request, alertOwner(request), buttons);
    box->exec();
    const int response = responseOf(box, buttons);
    delete box;
    return response;
}

void MessageBoxAlertPresenter::dismiss(const QString& cause) {
    if (cause.isEmpty()) return;
    for (const auto& open : m_open) {
        if (open->request.cause != cause || !open->box) continue;
        open->dismissed = true;
        open->box->done(QDialog::Rejected);
        return;
    }
}

// ---- The tests' presenter --------------------------------------------------------

RecordingAlertPresenter::~RecordingAlertPresenter() { clear(); }

RecordingAlertPresenter::Box* RecordingAlertPresenter::joinable(const AlertRequest& request) {
    const auto it =
        findJoinableAlert(m_open, request, [](const Box& box) -> const AlertRequest& { return box.request; });
    return it == m_open.end() ? nullptr : &*it;
}

void RecordingAlertPresenter::present(const AlertRequest& request, Completion completion) {
    if (Box* box = joinable(request)) {
        box->request.messageText = request.messageText;
        box->request.informativeText = request.informativeText;
        if (completion) box->completions.push_back(std::move(completion));
        m_records.push_back(Record{request, false, std::nullopt, box->record, false});
        return;
    }
    m_records.push_back(Record{request, false, std::nullopt, std::nullopt, false});
    const quint64 id = ++m_lastBox;
    Box box{id, request, m_records.size() - 1, {}};
    if (completion) box.completions.push_back(std::move(completion));
    m_open.push_back(std::move(box));
    if (m_hold) {
        m_held.push_back(id);
        return;
    }
    const int response = nextResponse();
    m_records.back().response = response;
    postToMain([this, life = std::weak_ptr<int>(m_life), id, response] {
        if (life.lock()) close(id, response);
    });
}

void RecordingAlertPresenter::close(quint64 id, int response) {
    const auto it = std::find_if(m_open.begin(), m_open.end(), [&](const Box& box) { return box.id == id; });
    if (it == m_open.end()) return;
    const Box box = std::move(*it);
    m_open.erase(it);
    std::erase(m_held, id);
    if (box.record) {
        m_records[*box.record].response = response;
        for (Record& record : m_records)
            if (record.joined == box.record) record.response = response;
    }
    for (const Completion& each : box.completions)
        if (each) each(response);
}

int RecordingAlertPresenter::runModal(const AlertRequest& request) {
    const int response = nextResponse();
    m_records.push_back(Record{request, true, response, std::nullopt, false});
    return response;
}

void RecordingAlertPresenter::dismiss(const QString& cause) {
    if (cause.isEmpty()) return;
    const auto it =
        std::find_if(m_open.begin(), m_open.end(), [&](const Box& box) { return box.request.cause == cause; });
    if (it == m_open.end()) return;
    if (it->record) m_records[*it->record].dismissed = true;
    close(it->id, kAlertDismissedReturn);
}

bool RecordingAlertPresenter::respond(int response) {
    if (m_held.empty()) return false;
    close(m_held.front(), response);
    return true;
}

std::vector<AlertRequest> RecordingAlertPresenter::openRequests() const {
    std::vector<AlertRequest> open;
    for (const Box& box : m_open) open.push_back(box.request);
    return open;
}

void RecordingAlertPresenter::clear() {
    for (Record& record : m_records) delete record.request.accessory.data();
    m_records.clear();
    // Held boxes go unanswered; boxes already answered still tell their
    // callers on the next turn.
    std::erase_if(m_open,
                  [this](const Box& box) { return std::find(m_held.begin(), m_held.end(), box.id) != m_held.end(); });
    m_held.clear();
    for (Box& box : m_open) box.record.reset();
}

int RecordingAlertPresenter::nextResponse() {
    if (m_queued.empty()) return m_default;
    int response = m_queued.front();
    m_queued.pop_front();
    return response;
}

}  // namespace kiv::platform
