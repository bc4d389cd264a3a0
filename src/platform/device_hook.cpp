#include "platform/device_hook.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vandrel::platform {
namespace {

constexpr std::array kModes{HookMode::Capture, HookMode::RecordAppend, HookMode::RecordBefore, HookMode::RecordAfter,
                            HookMode::RecordReplace};

}  // namespace

std::optional<HookMode> HookModeOf(std::uint32_t value) {
    const auto found = std::ranges::find(kModes, value, [](HookMode mode) { return static_cast<std::uint32_t>(mode); });
    if (found == kModes.end()) return std::nullopt;
    return *found;
}

void CDeviceHook::InstallHooks(std::uint32_t value, HookMode mode, Sinks sinks) {
    value_ = value;
    mode_ = mode;
    sinks_ = std::move(sinks);
}

bool CDeviceHook::RemoveHooks() {
    const bool installed = mode_.has_value();
    mode_.reset();
    sinks_ = {};
    return installed;
}

void CDeviceHook::KeyEvent(const KeyRecord& key, bool down) const {
    if (mode_ && sinks_.key) sinks_.key(*mode_, key, down);
}

void CDeviceHook::MouseEvent(std::uint32_t message, int xButton) const {
    if (mode_ && sinks_.mouse) sinks_.mouse(*mode_, message, xButton);
}

}  // namespace vandrel::platform
