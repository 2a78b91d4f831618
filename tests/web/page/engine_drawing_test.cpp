// The web pages are drawn by the processor, and the X11 platform opens no
// OpenGL, unless the user's environment names a Qt Quick backend; the
// user's own engine flags and OpenGL choice are kept.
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
        {"nothing set", {"", "", ""}, {"software", "--disable-gpu", "none"}},
        {"engine flags of the user's", {"", "--lang=zh-CN", ""}, {"software", "--lang=zh-CN --disable-gpu", "none"}},
        {"the flag already given",
         {"", "--disable-gpu --lang=zh-CN", ""},
         {"software", "--disable-gpu --lang=zh-CN", "none"}},
        {"a longer flag is another",
         {"", "--disable-gpu-rasterization", ""},
         {"software", "--disable-gpu-rasterization --disable-gpu", "none"}},
        {"the user's OpenGL integration", {"", "", "xcb_egl"}, {"software", "--disable-gpu", "xcb_egl"}},
        {"a backend of the user's", {"rhi", "--lang=zh-CN", ""}, {"rhi", "--lang=zh-CN", ""}},
        {"the user's software backend", {"software", "", ""}, {"software", "", ""}},
    };
    for (const Case& c : cases) {
        const EngineDrawing drawing = SoftwareDrawing(c.given);
        EXPECT_EQ(drawing.quickBackend, c.expected.quickBackend) << c.what;
        EXPECT_EQ(drawing.chromiumFlags, c.expected.chromiumFlags) << c.what;
        EXPECT_EQ(drawing.xcbGl, c.expected.xcbGl) << c.what;
    }
}

}  // namespace
