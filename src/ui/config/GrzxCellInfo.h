// GrzxCellInfo: one cell of the personal centre: six texts, all starting
// null. Defined with the other layout records; the layout loader does not
// fill it.
//
// Thread-safety: none; a plain value.
#pragma once

#include <QString>

class GrzxCellInfo {
public:
    const QString& itemID() const { return m_itemID; }
    void setItemID(const QString& text) { m_itemID = text; }
    const QString& image() const { return m_image; }
    void setImage(const QString& text) { m_image = text; }
    const QString& title() const { return m_title; }
    void setTitle(const QString& text) { m_title = text; }
    const QString& type() const { return m_type; }
    void setType(const QString& text) { m_type = text; }
    const QString& preIf() const { return m_preIf; }
    void setPreIf(const QString& text) { m_preIf = text; }
    // The field's own name begins with a capital letter.
    const QString& Tool() const { return m_Tool; }
    void setTool(const QString& text) { m_Tool = text; }

private:
    QString m_itemID;
    QString m_image;
    QString m_title;
    QString m_type;
    QString m_preIf;
    QString m_Tool;
};
