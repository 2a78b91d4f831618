#include "ui/platform/widgets/AlertPresenter.h"

#include <atomic>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

#include "ui/platform/Timer.h"

namespace kiv::platform {
namespace {

std::atomic<AlertPresenter*> g_installed{nullptr};

QString plainLines(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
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

QMessageBox* makeBox(const AlertRequest& request, QList<QAbstractButton*>& buttons) {
    auto* box = new QMessageBox(request.window);
    box->setIcon(iconOf(request.style));
    box->setTextFormat(Qt::PlainText);
    box->setText(plainLines(request.messageText));
    box->setInformativeText(plainLines(request.informativeText));
    // Every button in the action role keeps the order the caller gave.
    for (const QString& label : buttonsOf(request)) buttons.append(box->addButton(label, QMessageBox::ActionRole));
    box->setDefaultButton(qobject_cast<QPushButton*>(buttons.front()));
    box->setEscapeButton(buttons.back());
    if (request.accessory) addAccessory(box, request.accessory);
    return box;
}

int responseOf(QMessageBox* box, const QList<QAbstractButton*>& buttons) {
    qsizetype index = buttons.indexOf(box->clickedButton());
    if (index < 0) index = buttons.size() - 1;  // closed without a button: as the escape button
    return kAlertFirstButtonReturn + static_cast<int>(index);
}

}  // namespace

AlertPresenter& AlertPresenter::current() {
    if (AlertPresenter* installed = g_installed.load(std::memory_order_acquire)) return *installed;
    static MessageBoxAlertPresenter* presenter = new MessageBoxAlertPresenter;
    return *presenter;
}

void AlertPresenter::install(AlertPresenter* presenter) { g_installed.store(presenter, std::memory_order_release); }

void MessageBoxAlertPresenter::present(const AlertRequest& request, Completion completion) {
    QList<QAbstractButton*> buttons;
    QMessageBox* box = makeBox(request, buttons);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, completion = std::move(completion)](int) {
        if (completion) completion(responseOf(box, buttons));
    });
    if (request.window) {
        box->open();
        return;
    }
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

int MessageBoxAlertPresenter::runModal(const AlertRequest& request) {
    QList<QAbstractButton*> buttons;
    QMessageBox* box = makeBox(request, buttons);
    box->exec();
    const int response = responseOf(box, buttons);
    delete box;
    return response;
}

RecordingAlertPresenter::~RecordingAlertPresenter() { clear(); }

void RecordingAlertPresenter::present(const AlertRequest& request, Completion completion) {
    m_records.push_back(Record{request, false, std::nullopt});
    if (m_hold) {
        m_held.emplace_back(m_records.size() - 1, std::move(completion));
        return;
    }
    const int response = nextResponse();
    m_records.back().response = response;
    if (completion) postToMain([completion = std::move(completion), response] { completion(response); });
}

int RecordingAlertPresenter::runModal(const AlertRequest& request) {
    const int response = nextResponse();
    m_records.push_back(Record{request, true, response});
    return response;
}

bool RecordingAlertPresenter::respond(int response) {
    if (m_held.empty()) return false;
    auto [index, completion] = std::move(m_held.front());
    m_held.pop_front();
    m_records[index].response = response;
    if (completion) completion(response);
    return true;
}

void RecordingAlertPresenter::clear() {
    for (Record& record : m_records) delete record.request.accessory.data();
    m_records.clear();
    m_held.clear();
}

int RecordingAlertPresenter::nextResponse() {
    if (m_queued.empty()) return m_default;
    int response = m_queued.front();
    m_queued.pop_front();
    return response;
}

}  // namespace kiv::platform
