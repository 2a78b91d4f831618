/*
 * Looks up the counterpart of a stock code in pairs read from config/ahblock.xml. The shared
 * instance reads the file once, when first asked for, and both lookups then search the same list
 * in file order.
 */
#include "ui/common/AHBlockInfo.h"

#include "ui/common/KivUtil.h"
#include "ui/platform/XmlAttributes.h"
#include "ui/platform/XmlDocument.h"

namespace {

// The order matters: it matches kAttributes, and each code is directly followed by its set code,
// which Find relies on when it answers nOther and nOther + 1.
enum Field { kHKcode, kHKsetcode, kABcode, kABsetcode, kFieldCount };

const QString kAttributes[kFieldCount] = {QStringLiteral("HKcode"), QStringLiteral("HKsetcode"),
                                          QStringLiteral("ABcode"), QStringLiteral("ABsetcode")};

// The other side of the first pair whose field at nKey equals the code.
std::optional<QStringList> Find(const QList<QStringList>& pairs, const QString& code, int nKey, int nOther) {
    for (const QStringList& pair : pairs) {
        if (pair.size() == kFieldCount && pair[nKey] == code) return QStringList{pair[nOther], pair[nOther + 1]};
    }
    return std::nullopt;
}

}  // namespace

AHBlockInfo& AHBlockInfo::sharedInstance() {
    static AHBlockInfo instance;
    return instance;
}

AHBlockInfo::AHBlockInfo() { initialize(); }

void AHBlockInfo::initialize() { initXML(); }

void AHBlockInfo::initXML() {
    m_ahInfo.clear();
    auto document = kiv::platform::XmlDocument::parseFile(
        KivUtil::JoinPath(KivUtil::GetHomePath(), QStringLiteral("config/ahblock.xml")));
    // Without a readable file the list stays empty and the lookups answer none.
    if (!document) return;
    for (const kiv::platform::XmlNode& item :
         document.value().select(QStringLiteral("/profileOfsystem/Classification/ITEM"))) {
        QStringList pair;
        for (const QString& attribute : kAttributes) {
            const QString value = GetAttributeStringValue(item, attribute);
            // Stopping at an empty attribute leaves the pair short, so an item with three of its
            // four values is dropped below.
            if (value.isEmpty()) break;
            pair.append(value);
        }
        if (pair.size() == kFieldCount) m_ahInfo.append(pair);
    }
}

// Matches field 2 and answers fields 0 and 1; the int takes no part.
std::optional<QStringList> AHBlockInfo::GetHStock(const QString& code, int) const {
    return Find(m_ahInfo, code, kABcode, kHKcode);
}

std::optional<QStringList> AHBlockInfo::GetABStock(const QString& code, int) const {
    return Find(m_ahInfo, code, kHKcode, kABcode);
}
