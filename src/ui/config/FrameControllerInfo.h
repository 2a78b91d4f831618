// FrameControllerInfo: the light tab record of the screen layout: one per
// main tab and one per first-level child of a tab (the quote tab "HQ"
// excepted), kept by ID in the layout model (FrameConfigInfo::fciDict).
//
// Fields start null (toolDes unset); the loader sets each to the
// attribute's text, "" when absent.
//
// Thread-safety: none; a plain value.
#pragma once

#include <optional>

#include <QString>
#include <QStringList>

class FrameControllerInfo {
public:
    // "ID".
    const QString& itemID() const { return m_itemID; }
    void setItemID(const QString& text) { m_itemID = text; }
    // "Image".
    const QString& image() const { return m_image; }
    void setImage(const QString& text) { m_image = text; }
    // "Title".
    const QString& title() const { return m_title; }
    void setTitle(const QString& text) { m_title = text; }
    // "subTitle".
    const QString& subtitle() const { return m_subtitle; }
    void setSubtitle(const QString& text) { m_subtitle = text; }
    // "Type".
    const QString& type() const { return m_type; }
    void setType(const QString& text) { m_type = text; }
    // "RunTag".
    const QString& runTag() const { return m_runTag; }
    void setRunTag(const QString& text) { m_runTag = text; }
    // "Tool" split on ",".
    const std::optional<QStringList>& toolDes() const { return m_toolDes; }
    void setToolDes(std::optional<QStringList> pieces) { m_toolDes = std::move(pieces); }

private:
    QString m_itemID;
    QString m_image;
    QString m_title;
    QString m_subtitle;
    QString m_type;
    QString m_runTag;
    std::optional<QStringList> m_toolDes;
};
