// Which scene graph backend the app picks for its windows.
#include "app/scene_graph_backend.h"
#include "services/platform/graphics_renderer.h"

#include <gtest/gtest.h>

#include <optional>

using namespace pacelark;

// The choice is made in stages: the setting, the platform name, whether rendering is direct, and
// last the renderer's name. The last two are passed as callbacks because finding them out is
// costly, so the test checks when they are called as well as the result.
TEST(SceneGraphBackend, SettingFirstThenTheScreenThenWhatDrawsOpenGl)
{
    struct Case {
        const char* setting;
        const char* platform;
        std::optional<bool> directRendering;  // absent: must not be asked
        std::optional<const char*> renderer;  // absent: must not be asked
        SceneGraphBackend expected;
    };
    using enum SceneGraphBackend;
    // An unknown setting such as "vulkan" is treated like an empty one: both questions are asked
    // and the renderer decides. With "xcb" and no direct rendering the answer is software after
    // the first question, so the renderer stays absent.
    const Case cases[] = {
        {"", "xcb", true, "llvmpipe (LLVM 15.0.6, 256 bits)", software},
        {"", "wayland", true, "softpipe", software},
        {"", "xcb", true, "Software Rasterizer", software},
        {"", "xcb", true, "Mesa DRI swrast", software},
        {"", "xcb", true, "zink (llvmpipe (LLVM 15.0.6, 256 bits))", software},
        {"", "xcb", true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", platformDefault},
        // A graphics card whose driver name mentions LLVM is still a graphics card.
        {"", "xcb", true, "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)",
         platformDefault},
        {"", "xcb", true, "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", platformDefault},
        {"", "xcb", true, "", software},
        // A virtual or remote X screen: no OpenGL driver is loaded to find out.
        {"", "xcb", false, std::nullopt, software},
        {"", "offscreen", std::nullopt, std::nullopt, software},
        {"", "minimal", std::nullopt, std::nullopt, software},
        {"software", "xcb", std::nullopt, std::nullopt, software},
        {"opengl", "xcb", std::nullopt, std::nullopt, openGl},
        {"OpenGL", "xcb", std::nullopt, std::nullopt, openGl},
        {"vulkan", "xcb", true, "llvmpipe (LLVM 15.0.6, 256 bits)", software},
        {"vulkan", "xcb", true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", platformDefault},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "setting '" << c.setting << "', " << c.platform << ", renderer '"
                                          << c.renderer.value_or("(not asked)") << "'");
        // Fresh for each case, so a question asked in one case cannot count for the next.
        bool askedDirect = false;
        bool askedRenderer = false;
        const SceneGraphBackend chosen = chooseSceneGraphBackend(
            c.setting, c.platform,
            [&] {
                askedDirect = true;
                // The fallback lets the choice carry on after an unexpected question; the flag
                // then reports it below.
                return c.directRendering.value_or(true);
            },
            [&] {
                askedRenderer = true;
                return QString::fromLatin1(c.renderer.value_or(""));
            });
        EXPECT_EQ(chosen, c.expected);
        // Compared in both directions: the case fails if a needed question is skipped as well as
        // if a needless one is asked.
        EXPECT_EQ(askedDirect, c.directRendering.has_value());
        EXPECT_EQ(askedRenderer, c.renderer.has_value()) << "loading an OpenGL driver costs memory and time";
    }
}
