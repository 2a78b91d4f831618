// What the trade main controller needs of the screens it hosts, so that
// each can be replaced in tests:
//
// - KivTradeWtForm: the older order form (one trade type for its life),
//   which takes the securities picked in its paired account grid;
// - KivDbpLockView: the collateral-transfer entry view, which asks for the
//   ordinary account and its password and queries that account's
//   shareholder codes on the credit account's session;
// - DbpTradeDelegate (beside this file, called by the entry view of
//   trade/screens/account): what the entry view tells when the codes
//   arrived.
//
// Both views are widgets: view() is the widget itself, which the
// controller places in its own view (and which then owns it).
//
// Thread-safety: main thread.
#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "trade/screens/order_screens/DbpTradeDelegate.h"

class KivVCProtocol;
class QWidget;

class KivTradeWtForm {
public:
    virtual ~KivTradeWtForm() = default;
    virtual QWidget* view() = 0;
    // Takes the trading core's active account of the form's host type.
    virtual void OnUserLogin() = 0;
    // The account grid paired with the form, by its view; the grid whose
    // picks carry this identity as their "userinfo". Null for none.
    virtual void setM_queryDelegate(QWidget* grid) = 0;
    virtual const void* m_queryDelegate() const = 0;
    // Where the form pushes its messages ("GGVIEW" when its security
    // changes).
    virtual void setVcdelegate(KivVCProtocol* delegate) = 0;
    virtual void SetZqInfo(const QVariantMap& security) = 0;
    virtual void ChangeWtPrice(const QString& price) = 0;
    // The ordinary account's shareholder codes ({gddm, zjzh, zhlb, xw}),
    // the account and its password, for a collateral transfer.
    virtual void getDBPHZGDDMData(const QVariantList& list, const QString& ptzh, const QString& ptmm) = 0;
    virtual void changeScheme() = 0;
    virtual void viewDidAppear() = 0;
    virtual void viewDidDisappear() = 0;
};

class KivDbpLockView {
public:
    virtual ~KivDbpLockView() = default;
    virtual QWidget* view() = 0;
    // Takes the active credit account (host type 1).
    virtual void OnUserLogin() = 0;
    virtual void setTradeDelegate(DbpTradeDelegate* delegate) = 0;
    // Confirms without entries: the shareholder-code query of the credit
    // account itself.
    virtual void doneButtonClick2() = 0;
    virtual void changeScheme() = 0;
    virtual void viewDidAppear() = 0;
};
