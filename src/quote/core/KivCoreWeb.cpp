// The quote core's handler of the pages' "js-frame:" commands.
#include "quote/core/KivCore.h"
#include "quote/core/WebCommand.h"
#include "ui/common/KivUtil.h"

std::optional<QVariantMap> KivCore::webViewShouldStartLoadWithRequest(
    const std::function<void(const QString&)>& evaluate, const QString& url) {
    kiv::quote::WebCommandContext context;
    context.reviews = [this]() -> std::optional<QVariantList> {
        KIVLastedReviewProtocol* reviews = GetLastReviewProtocol();
        if (!reviews) return std::nullopt;
        return reviews->GetReviews();
    };
    context.fixBlock = [this](const QString& name) { return m_zones.LoadFixBlockFromXML2(name); };
    context.evaluate = evaluate;
    context.homeFolder = KivUtil::GetHomePath();
    return kiv::quote::HandleWebCommand(url, context);
}
