// CDeviceHook: the input-capture unit. While installed with a mode, the
// keys and mouse buttons the window receives (see ui::RecordFilter) are
// handed on with that mode, which says what they are for: key capture of
// the key-assignment panel, or a macro recording placing its rows at the
// end, before or after the selected row, or in place of its key. Direct
// calls on the window's own thread; nothing system-wide is hooked.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/key_table.h"

namespace vandrel::platform {

enum class HookMode : std::uint32_t {
    Capture = 0x1,
    RecordAppend = 0x4,
    RecordBefore = 0x8,
    RecordAfter = 0x10,
    RecordReplace = 0x20,
};

// The mode of a number; nothing for a number that is no mode.
std::optional<HookMode> HookModeOf(std::uint32_t value);

class CDeviceHook {
public:
    struct Sinks {
        std::function<void(HookMode mode, const KeyRecord& key, bool down)> key;
        // Buttons as the hook's mouse messages (0x201 ... 0x20C) and, for the
        // X buttons, which one (1 back, 2 forward).
        std::function<void(HookMode mode, std::uint32_t message, int xButton)> mouse;
    };

    // Hands events on with `mode` until RemoveHooks; another installation
    // replaces this one. The caller's value is kept for it.
    void InstallHooks(std::uint32_t value, HookMode mode, Sinks sinks);
    // True when hooks were installed.
    bool RemoveHooks();

    std::optional<HookMode> Mode() const { return mode_; }
    std::uint32_t Value() const { return value_; }

    // From the window's events; nothing happens while no hook is installed.
    void KeyEvent(const KeyRecord& key, bool down) const;
    void MouseEvent(std::uint32_t message, int xButton) const;

private:
    std::optional<HookMode> mode_;
    std::uint32_t value_ = 0;
    Sinks sinks_;
};

}  // namespace vandrel::platform
