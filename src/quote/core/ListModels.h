// The watch-list and multi-quote models the quote core holds: the local
// watch-list store, the recently viewed securities and the column sets of
// the multi-quote lists. Their classes belong to the quote lists; the core
// sees them through these interfaces and creates them through factories
// that the lists register before the core starts. While no factory is
// registered, the core holds none of that kind.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>

#include <QVariantList>

// The local watch-list store.
class KIVZXGMgrProtocol {
public:
    virtual ~KIVZXGMgrProtocol() = default;
    // Replaces the watch-list by the items ({"TARGET", "ZQSETCODE",
    // "ZQCODE"}); true when stored.
    virtual bool ReplaceZXG(const QVariantList& items) = 0;
};

// The recently viewed securities.
class KIVLastedReviewProtocol {
public:
    virtual ~KIVLastedReviewProtocol() = default;
    // A new list of the entries (empty when there are none).
    virtual QVariantList GetReviews() const = 0;
};

// The column sets of the multi-quote lists.
class MultiHqXmlUtilProtocol {
public:
    virtual ~MultiHqXmlUtilProtocol() = default;
};

struct KivListModelFactories {
    std::function<std::unique_ptr<KIVZXGMgrProtocol>()> zxgMgr;
    std::function<std::unique_ptr<KIVLastedReviewProtocol>()> lastedReview;
    std::function<std::unique_ptr<MultiHqXmlUtilProtocol>()> multiHqXmlUtil;
};

// Registers the factories the quote core uses from its next start on.
void SetKivListModelFactories(KivListModelFactories factories);
const KivListModelFactories& GetKivListModelFactories();
