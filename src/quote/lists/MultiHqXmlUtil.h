// The column sets of the multi-security lists as the quote core loads them
// at start: every set of config/domaincol.xml and config/domaincol2.xml of
// the home folder, and look-ups by set identifier (the first set of that
// identifier wins) with the width layouts fitted to the screen.
//
// The layouts compute in unsigned 32-bit arithmetic, as the lists always
// have, so a screen narrower than the columns wraps rather than going
// negative. The screen width comes from a provider the widgets layer sets
// (0 without one: no screen).
//
// Thread-safety: main thread.
#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

#include "quote/core/ListModels.h"

class KIVCoreSDKDelegateios;

// One column of a set.
struct multiHqmx {
    qint64 width = 0;
    QString name;
    qint64 colID = 0;
};

// One column set.
struct multiHqInfo {
    char scrollflag = 0;
    quint32 ulMask = 0;
    QString nodeName;
    qint64 sortColID = 0;
    QList<multiHqmx> hqmxArray;
};

class MultiHqXmlUtil : public MultiHqXmlUtilProtocol {
public:
    // Loads both files.
    MultiHqXmlUtil();

    void loadMutihqInfoXml();
    void loadMutihqInfoXml2();

    const QList<multiHqInfo>& multiHqXmlArray() const { return m_sets; }
    const QList<multiHqInfo>& multiHqXmlArray2() const { return m_sets2; }

    // The width of the main screen in points; 0 when there is none.
    void setScreenWidthProvider(std::function<int()> provider) { m_screenWidth = std::move(provider); }

    // True selects domaincol.xml, false domaincol2.xml: false only when sdk
    // answers GetParms {"MSGTYPE": "getZXGRows"} with a "ZXGRows" of 4.
    static bool Is3colflag(KIVCoreSDKDelegateios* sdk);

    const multiHqInfo* getMultiHQInfoWithID(const QString& id) const;
    const multiHqInfo* getMultiHQInfoWithID2(const QString& id, KIVCoreSDKDelegateios* sdk) const;

    QStringList getColArrayWithID(const QString& id) const;
    QStringList getColArrayWithID2(const QString& id, KIVCoreSDKDelegateios* sdk) const;
    // Without the name columns (1 and 1011).
    QStringList getColArrayWithID2_1(const QString& id, KIVCoreSDKDelegateios* sdk) const;
    // Without the name columns, the last column first.
    QStringList getColArrayWithID2_2(const QString& id, KIVCoreSDKDelegateios* sdk) const;

    QList<qint64> getColSortIDArrayWithID(const QString& id) const;
    QList<qint64> getColSortIDArrayWithID2(const QString& id, KIVCoreSDKDelegateios* sdk) const;
    QList<qint64> getColSortIDArrayWithID2_1(const QString& id, KIVCoreSDKDelegateios* sdk) const;
    QList<qint64> getColSortIDArrayWithID2_2(const QString& id, KIVCoreSDKDelegateios* sdk) const;

    // Layout A over domaincol.xml.
    QList<qint64> getColWidthArrayWithID(const QString& id) const;
    // Layout B over domaincol.xml (col3flag true) or domaincol2.xml.
    QList<qint64> getColWidthArrayWithID3(const QString& id, KIVCoreSDKDelegateios* sdk, bool col3flag) const;
    QList<qint64> getColWidthArrayWithID2(const QString& id, KIVCoreSDKDelegateios* sdk) const;
    QList<qint64> getColWidthArrayWithID4(const QString& id, KIVCoreSDKDelegateios* sdk) const;

private:
    const multiHqInfo* Find(const QList<multiHqInfo>& sets, const QString& id) const;
    const multiHqInfo* Chosen(const QString& id, KIVCoreSDKDelegateios* sdk) const;
    int ScreenWidth() const { return m_screenWidth ? m_screenWidth() : 0; }

    QList<multiHqInfo> m_sets;
    QList<multiHqInfo> m_sets2;
    std::function<int()> m_screenWidth;
};

// Makes the quote core create a MultiHqXmlUtil when it starts (the other
// list model factories are kept).
void RegisterMultiHqXmlUtilFactory(std::function<int()> screenWidth = {});
