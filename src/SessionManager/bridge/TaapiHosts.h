// The clusters and hosts of the engine configuration (syscfg/taapi.xml) as
// the screens read them: every Cluster element at any depth with its
// integer ID, and the Host children of each with ID, address, Port and
// Name. The engine names the address attribute "Address"; older files say
// "Addr", read when "Address" is absent.
//
// The engine configuration hands its text over as UTF-8 while the
// declaration still names GB2312; the text is parsed with the encoding
// forced to UTF-8, so no host name is altered on the way.
//
// Thread-safety: one thread per document.
#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class TaapiHostDoc {
public:
    // Null for an empty text or one that does not parse.
    static std::shared_ptr<const TaapiHostDoc> Parse(const QByteArray& utf8Text);
    ~TaapiHostDoc();
    TaapiHostDoc(const TaapiHostDoc&) = delete;
    TaapiHostDoc& operator=(const TaapiHostDoc&) = delete;

    // The ID of every cluster in document order, duplicates kept (0 for a
    // missing one).
    QVariantList AllClusterIDs() const;
    // The host records of the first cluster of that ID, leaving out hosts
    // without address, port or name; nullopt when no cluster has the ID.
    std::optional<QVariantList> CfgAddr(int nClusterID) const;
    // The record of the first host numbered nHost, with all four values,
    // in the clusters numbered nCluster; nullopt when none.
    std::optional<QVariantMap> ConnectAddr(int nCluster, int nHost) const;

private:
    struct Doc;
    explicit TaapiHostDoc(std::unique_ptr<Doc> pDoc);
    std::unique_ptr<Doc> m_pDoc;
};
