#include "quote/core/ListModels.h"

namespace {

KivListModelFactories& Factories() {
    static KivListModelFactories s_factories;
    return s_factories;
}

}  // namespace

void SetKivListModelFactories(KivListModelFactories factories) { Factories() = std::move(factories); }

const KivListModelFactories& GetKivListModelFactories() { return Factories(); }
