/*
 * Keeps a column's two sort signs, the indicator image and the arrow in the title. They are set
 * apart: ShowSortInfo leaves the title alone, and setColumnName leaves the image alone.
 */
#include "trade/screens/query/grid/MyNSTableColumn.h"

#include "ui/common/KivUtil.h"
#include "ui/common/widgets/SkinImage.h"

namespace {

const QString kUp = QStringLiteral("↑");
const QString kDown = QStringLiteral("↓");

// Keeps the text as it is when the conversion answers none.
QString traditional(const QString& text) { return KivUtil::F(text).value_or(text); }

}  // namespace

MyNSTableColumn::MyNSTableColumn(const QString& id) : identifier(id) { InitSort(); }

void MyNSTableColumn::InitSort() {
    psortUp = GetKivSkinImg2(QStringLiteral("KivJyPlugin_Resource"), QStringLiteral("up_quick"));
    psortDown = GetKivSkinImg2(QStringLiteral("KivJyPlugin_Resource"), QStringLiteral("down_quick"));
}

void MyNSTableColumn::ShowSortInfo(int sortType) {
    if (sortType == -1 || sortType == 0 || sortType == 1) m_indicator = sortType;
}

const QImage* MyNSTableColumn::indicatorImage() const {
    const QImage* image = m_indicator == -1 ? &psortUp : m_indicator == 1 ? &psortDown : nullptr;
    // An image that is null counts as no indicator.
    return image && !image->isNull() ? image : nullptr;
}

void MyNSTableColumn::setColumnName(int sortType) {
    QString plain = traditional(title);
    // Old arrows go first, so repeated calls don't pile them up: "A↓" with -1 becomes "A↑".
    plain.remove(kUp).remove(kDown);
    title = plain;
    m_arrow = false;
    if (sortType == 1) {
        title = plain + kDown;
        m_arrow = true;
    } else if (sortType == -1) {
        title = plain + kUp;
        m_arrow = true;
    }
}
