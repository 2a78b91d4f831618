// MyNSTableColumn: one sortable column of a trading grid: its identifier
// ("Column<k>"), its title as the header shows it (with the sort arrow
// "↑" or "↓" last while sorted), its fixed width, its place among the
// visible columns (ncolindex, the sort key), field type and answer field,
// and the sort
// indicator image the header draws beside the title.
//
// Thread-safety: main thread.
#pragma once

#include <QImage>
#include <QString>

class MyNSTableColumn {
public:
    explicit MyNSTableColumn(const QString& identifier);

    // Loads the two indicator images of the skin ("KivJyPlugin_Resource",
    // "up_quick" ascending, "down_quick" descending).
    void InitSort();
    // -1 shows the ascending image, 1 the descending one, 0 none; any other
    // value changes nothing.
    void ShowSortInfo(int sortType);
    // The indicator image shown now; null for none.
    const QImage* indicatorImage() const;
    int indicator() const { return m_indicator; }

    // The title for a sort type: the plain title (in traditional
    // characters when that setting is on) without arrows, then "↓" for 1
    // or "↑" for -1. The arrow takes the header's arrow colour.
    void setColumnName(int sortType);
    bool arrowShown() const { return m_arrow; }

    QString identifier;
    QString title;
    int width = 0;
    int ncolindex = 0;
    int ncoltype = 0;
    int nsorttype = 0;
    // The answer field the column shows (0 for none): the grid shows its
    // dates and times in their readable form.
    int fieldId = 0;
    QImage psortUp;
    QImage psortDown;

private:
    int m_indicator = 0;
    bool m_arrow = false;
};
