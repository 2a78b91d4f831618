/*
 * Sets a size by name through comparisons expanded from the KIV_SIZE_KEYS list; unlisted names
 * change nothing.
 */
#include "baseinfo_fixture.h"

namespace baseinfotest {

void FakeBaseInfoCore::setSize(const QString& key, float value) {
#define KIV_BASEINFO_SET(name, Setter, rate) \
    if (key == QLatin1String(#name)) positions.set##Setter(value);
    KIV_SIZE_KEYS(KIV_BASEINFO_SET)
#undef KIV_BASEINFO_SET
}

}  // namespace baseinfotest
