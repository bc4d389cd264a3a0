// The input-capture unit: events are handed on with the installed mode and
// only while a hook is installed; numbers that are no mode are refused.
#include <gtest/gtest.h>

#include <vector>

#include "platform/device_hook.h"

namespace vandrel::platform {
namespace {

TEST(DeviceHookTest, HandsEventsOnWithItsModeOnlyWhileInstalled) {
    struct Seen {
        HookMode mode;
        std::uint32_t what;  // scan code, or mouse message
        int detail;          // down, or X button
    };
    std::vector<Seen> seen;
    const CDeviceHook::Sinks sinks{[&](HookMode m, const KeyRecord& k, bool down) {
                                       seen.push_back({m, k.scanCode, down ? 1 : 0});
                                   },
                                   [&](HookMode m, std::uint32_t message, int x) {
                                       seen.push_back({m, message, x});
                                   }};
    CDeviceHook hook;
    hook.KeyEvent({0x1E, false, 0x41}, true);  // nothing installed
    EXPECT_FALSE(hook.RemoveHooks());

    hook.InstallHooks(0, HookMode::RecordBefore, sinks);
    hook.KeyEvent({0x1E, false, 0x41}, true);
    hook.MouseEvent(0x20B, 2);
    hook.InstallHooks(7, HookMode::RecordReplace, sinks);  // replaces the first
    hook.KeyEvent({0x30, false, 0x42}, false);
    EXPECT_EQ(hook.Value(), 7u);
    EXPECT_TRUE(hook.RemoveHooks());
    hook.MouseEvent(0x201, 0);
    EXPECT_EQ(hook.Mode(), std::nullopt);

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].mode, HookMode::RecordBefore);
    EXPECT_EQ(seen[0].what, 0x1Eu);
    EXPECT_EQ(seen[0].detail, 1);
    EXPECT_EQ(seen[1].what, 0x20Bu);
    EXPECT_EQ(seen[1].detail, 2);
    EXPECT_EQ(seen[2].mode, HookMode::RecordReplace);
    EXPECT_EQ(seen[2].detail, 0);
}

TEST(DeviceHookTest, ModesByNumber) {
    for (const std::uint32_t mode : {0x1u, 0x4u, 0x8u, 0x10u, 0x20u})
        EXPECT_EQ(static_cast<std::uint32_t>(HookModeOf(mode).value_or(HookMode::Capture)), mode);
    for (const std::uint32_t other : {0x0u, 0x2u, 0x40u, 0x100u, 0x400u}) EXPECT_EQ(HookModeOf(other), std::nullopt);
}

}  // namespace
}  // namespace vandrel::platform
