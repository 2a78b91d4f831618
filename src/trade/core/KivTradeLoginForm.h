// The trading login form's model: the selection (firm, login mode, branch,
// host type), the rows the form shows, the data of its pick lists, the
// focus prompts and Return moves, the input check and the virtual branch
// id worked out from the account. The entries themselves are widgets,
// reached through KivTradeLoginEntries, so that a password never leaves
// its masked entry but to go into the login record.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "trade/core/KivTradeLoginDoors.h"

class JYQSInfo;
class JYQSLoginMode;
class JYQSBranch;
class KivJyCoreV2;
class CustomSetting;

// The form's entries and shown texts, as the login view holds them.
class KivTradeLoginEntries {
public:
    // The focus types of the entries; TxPassword has none of its own.
    enum Entry { Account = 2, Password = 4, Code = 5, Token = 6, TxPassword = 7 };

    virtual ~KivTradeLoginEntries() = default;
    virtual QString text(Entry entry) = 0;
    virtual void setText(Entry entry, const QString& text) = 0;
    virtual void focus(Entry entry) = 0;
    virtual void showTips(const QString& tips) = 0;
    // The model's shown texts (rows, pick-list titles, login-mode label)
    // changed.
    virtual void formChanged() = 0;
};

// The four-digit verification code the code image draws.
class KivYzmCode {
public:
    KivYzmCode() { GenYzm(); }
    // Draws a new code, unlike the last, from the system's random source.
    void GenYzm();
    bool IsValidYzm(const QString& code) const { return !code.isEmpty() && code == m_code; }
    const QString& code() const { return m_code; }

private:
    QString m_code;
};

class KivTradeLoginForm {
public:
    // Pick-list tags.
    static constexpr int kTagZhlx = 1;
    static constexpr int kTagAccount = 2;
    static constexpr int kTagYyb = 7;
    static constexpr int kTagQs = 8;

    // codeWanted: the firm build's Frame/DLXSYZM value (0 unless set).
    KivTradeLoginForm(KivJyCoreV2& core, CustomSetting* custom, KivTradeLoginEntries& entries,
                      KivTradeLoginAlerts& alerts, std::function<int()> codeWanted);

    // ---- Rows ----
    void initTableData();
    const QStringList& m_tableData() const { return m_rows; }
    std::optional<QString> getCellType(int row) const;
    bool IsShowYZM() const;
    void SetShowYZM(bool show) { m_bCheckYZM = show; }
    bool IsShowTXMM() const;
    bool IsUseTXMM() const { return IsShowTXMM(); }

    // ---- Firm records ----
    std::shared_ptr<JYQSLoginMode> getQSLoginMode(std::uint64_t accountType, std::uint64_t hostType) const;
    std::shared_ptr<JYQSLoginMode> getAccountType(int index, std::uint64_t hostType) const;
    std::shared_ptr<JYQSBranch> getBranchID(int index, std::uint64_t hostType) const;

    // ---- Pick lists ----
    int numberOfItemsInComboBox(int tag) const;
    std::optional<QString> objectValueForItemAtIndex(int tag, int index) const;
    void comboBoxSelectionDidChange(int tag, int index);
    // The segment bar: the host types the firm's branches serve, in order
    // of first appearance, and their titles; a pick.
    QList<std::uint64_t> segmentHostTypes() const;
    QStringList segmentTitles() const;
    void selectSegment(int index);
    // The login a trading page asks for: the first branch of that host
    // type and the latest account remembered of it, unless the branch
    // chosen already serves it.
    void ChooseHostType(std::uint64_t hostType);

    // ---- Entries ----
    void getFocus(int type);
    // Return in an entry; doneButtonClick is the login's start.
    void getEnter(int type, const std::function<void()>& doneButtonClick);
    void setShowAccount(const QString& account);
    void OnSaveZhClick(bool checked);

    bool CheckInput();
    std::int32_t SetVirtualYybID();

    // ---- Selection ----
    std::uint64_t selectQsid = 0;
    std::uint64_t selectAccountType = 0;
    QString selectBranchID;
    std::uint64_t selectHostType = 0;
    QString showAccount;
    std::int32_t m_kivvirtbranchid = 1;

    // The texts the view shows in the login-mode and branch pick lists and
    // as the account prompt.
    const QString& zhlxText() const { return m_zhlxText; }
    const QString& yybText() const { return m_yybText; }
    const QString& loginTypeLabel() const { return m_loginTypeLabel; }
    KivYzmCode& m_yzmview() { return m_code; }

private:
    std::shared_ptr<JYQSInfo> Firm() const;
    // Mode, branch and host type as at creation, for the selected firm.
    void SelectFirmDefaults();
    void SelectHostType(std::uint64_t hostType);
    void ShowMode(const std::shared_ptr<JYQSLoginMode>& mode);
    void Fail(const QString& text, KivTradeLoginEntries::Entry entry);
    QVariantList History() const;

    KivJyCoreV2& m_core;
    CustomSetting* m_custom;
    KivTradeLoginEntries& m_entries;
    KivTradeLoginAlerts& m_alerts;
    std::function<int()> m_codeWanted;
    bool m_bCheckYZM = false;
    QStringList m_rows;
    QString m_zhlxText;
    QString m_yybText;
    QString m_loginTypeLabel;
    KivYzmCode m_code;
};
