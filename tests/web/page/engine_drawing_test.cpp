// The web pages are drawn by the processor unless the user's environment
// names a Qt Quick backend; the engine's own flags are kept.
#include <gtest/gtest.h>

#include "web/page/EngineDrawing.h"

namespace {

using kiv::web::EngineDrawing;
using kiv::web::SoftwareDrawing;

TEST(EngineDrawing, PagesAreDrawnInSoftwareUnlessTheUserChoseABackend) {
    struct Case {
        const char* what;
        EngineDrawing given;
        EngineDrawing expected;
    } cases[] = {
        {"nothing set", {"", ""}, {"software", "--disable-gpu"}},
        {"engine flags of the user's", {"", "--lang=zh-CN"}, {"software", "--lang=zh-CN --disable-gpu"}},
        {"the flag already given", {"", "--disable-gpu --lang=zh-CN"}, {"software", "--disable-gpu --lang=zh-CN"}},
        {"a longer flag is another",
         {"", "--disable-gpu-rasterization"},
         {"software", "--disable-gpu-rasterization --disable-gpu"}},
        {"a backend of the user's", {"rhi", "--lang=zh-CN"}, {"rhi", "--lang=zh-CN"}},
        {"the user's software backend", {"software", ""}, {"software", ""}},
    };
    for (const Case& c : cases) {
        const EngineDrawing drawing = SoftwareDrawing(c.given);
        EXPECT_EQ(drawing.quickBackend, c.expected.quickBackend) << c.what;
        EXPECT_EQ(drawing.chromiumFlags, c.expected.chromiumFlags) << c.what;
    }
}

}  // namespace
