// AHBlockInfo: companies listed both on a mainland A-share market and in
// Hong Kong, loaded from "config/ahblock.xml" of the home folder:
//
//   <profileOfsystem>
//     <Classification>
//       <ITEM HKcode="02318" HKsetcode="31" ABcode="601318" ABsetcode="1"/>
//     </Classification>
//   </profileOfsystem>
//
// An item missing any of the four attributes, or with any empty, is left
// out. Lookups match the code exactly; the first pair in file order wins.
//
// Thread-safety: built once under a once-only guard, read-only after that;
// any thread may read.
#pragma once

#include <optional>

#include <QList>
#include <QStringList>

class AHBlockInfo {
public:
    // The one table, loaded on first use.
    static AHBlockInfo& sharedInstance();

    // A table of the current home folder's file (sharedInstance's own;
    // tests build theirs).
    AHBlockInfo();

    // The pairs in file order: HKcode, HKsetcode, ABcode, ABsetcode.
    const QList<QStringList>& ahInfo() const { return m_ahInfo; }

    // [HKcode, HKsetcode] of the mainland code; nil when it has no pair.
    // The market number takes no part in the match.
    std::optional<QStringList> GetHStock(const QString& code, int nSetcode) const;
    // [ABcode, ABsetcode] of the Hong Kong code; nil when it has no pair.
    std::optional<QStringList> GetABStock(const QString& code, int nSetcode) const;

private:
    void initialize();
    void initXML();

    QList<QStringList> m_ahInfo;
};
