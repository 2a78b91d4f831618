// KivZXGAddView: the keyboard wizard's panel: a search field over the found
// securities (name, code, market and an action cell that adds the security
// to the panel's watch-list group, or says "已添加"). Every edit of the
// text searches at once; only the answer to the latest search is shown. A
// double click opens the security, and so does Enter in the field or the
// list: the selected one, else the first found; then the wizard's window
// closes, as Escape closes it. Called up by a key typed on a page or by
// the watch-list's "+", the panel is the same: it adds through its action
// cell.
//
// The action cells read the group's membership once per reload; the copy
// is dropped when the watch-list changes or the group does.
//
// Thread-safety: main thread.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <utility>

#include <QPointer>
#include <QVariantList>

#include "SessionManager/bridge/BridgeRecords.h"
#include "ui/common/widgets/KivMacBaseViewController.h"

class FrameConfigInfo;
class ListTableModel;
class NSRightClickSelTableView;
class QLineEdit;

class KivZXGAddView : public KivMacBaseViewController {
    Q_OBJECT
public:
    static constexpr int kWidth = 350;
    static constexpr int kHeight = 430;
    static constexpr int kWantCount = 20;

    // param may carry "groupName"; without one additions go to "zxg".
    KivZXGAddView(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item, const std::optional<QVariantMap>& param);
    ~KivZXGAddView() override;

    void readyinput(const QString& characters);
    // The characters typed on after the field's text; searches again.
    void continueinput(const QString& characters);
    void setGroupName(const QString& group);
    const QString& groupName() const { return m_groupName; }

    // Searches for the text (a request per call).
    void FetchInfo(const QString& text);
    void OnGetSymbol(const QVariantMap& answer, const QVariant& option);
    // The user's edit of the search text.
    void controlTextDidChange(const QString& text);

    int numberOfRowsInTableView() const { return int(m_array.size()); }
    const QVariantList& array() const { return m_array; }
    void singleClick(int row, int column);
    void doubleClickRow(int row);
    // Enter: opens the selected security, else the first found, and closes
    // the wizard.
    void openChosen();
    // Recolours the field, the table and its rows in the skin now set.
    void changeScheme() override;
    void btnAddZXGClick(qint64 row);
    void OnZxgChange();

    // Whether the row's security is in the group (from the cached copy).
    bool IsAdded(int row);
    static QString getMarketName(qint64 setcode);

    QLineEdit* searchField() const { return m_field; }
    NSRightClickSelTableView* tableView() const { return m_table; }

    // The search's road (tests): by default the delegate's session bridge.
    using SymbolSender = std::function<qint64(const QVariantMap& request, const SessionCallParam& callBack)>;
    void setSymbolSender(SymbolSender sender) { m_send = std::move(sender); }
    void setFrameConfig(FrameConfigInfo* config) { m_frameConfig = config; }

protected:
    QWidget* loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVariant CellData(int row, int column, int role);
    void Reload();
    // Closes the window the panel is shown in (the wizard's).
    void CloseWizard();

    QString m_groupName;
    QVariantList m_array;
    QLineEdit* m_field = nullptr;
    NSRightClickSelTableView* m_table = nullptr;
    ListTableModel* m_model = nullptr;
    SymbolSender m_send;
    FrameConfigInfo* m_frameConfig;
    quint64 m_serial = 0;
    std::optional<std::set<std::pair<qint64, QString>>> m_members;
    bool m_reloadQueued = false;
};
