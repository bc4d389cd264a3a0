// AudioConfig: the headset's sound settings as named properties of its sound
// devices. A back end lists the output (render) and input (capture) devices
// with a type and a state code, and reads and writes properties by name:
// a read answers text (an integer or a decimal fraction), a write takes a
// 32-bit integer or float. Some properties take an extra argument: a channel,
// or the three-value surround record.
//
// Two back ends exist: the simulated one (tests, --simulate) and the one on
// the sound server. Every call with a device record that was never chosen
// (all zero) fails before it reaches a back end, so such a call can never
// land on some other device.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace vandrel::audio {

enum class Flow : int { Render = 0, Capture = 1 };

// A sound device as the back end describes it. The program reads the type
// and the state code; the other two values belong to the back end and come
// back to it unchanged.
struct AudioDeviceRecord {
    std::int32_t id = 0;
    std::int32_t type = 0;
    std::int32_t tag = 0;
    std::int32_t state = 0;

    bool Chosen() const { return id != 0 || type != 0 || tag != 0 || state != 0; }
    bool operator==(const AudioDeviceRecord&) const = default;
};

enum class PropertyStatus {
    Ok,
    NeverSet,  // the property exists but has no value yet
    Failed,    // the call itself failed (no server, no such device, refused)
};

// The extra argument of a property call: none, a channel (-1 all, 0, 1),
// or three values (the surround record 4, -1, 0).
using PropertyExtra = std::variant<std::monostate, std::int32_t, std::array<std::int32_t, 3>>;
using PropertyValue = std::variant<std::int32_t, float>;

inline constexpr PropertyExtra kNoExtra{};
inline PropertyExtra Channel(std::int32_t channel) { return PropertyExtra(channel); }

class AudioConfig {
public:
    virtual ~AudioConfig() = default;

    // Connects to the sound service; false when there is none. Nothing else
    // is called after a failed connect.
    virtual bool Connect() = 0;
    // Takes a fresh list of the devices.
    virtual void CreateDeviceList() = 0;
    virtual int DeviceCount(Flow flow) = 0;
    // The record of device `index` of a flow; all zero outside the list.
    virtual AudioDeviceRecord DeviceById(Flow flow, int index) = 0;

    // On Ok, `text` holds the value; otherwise it is left empty.
    PropertyStatus GetProperty(const AudioDeviceRecord& device, std::string_view name, const PropertyExtra& extra,
                               std::string& text);
    PropertyStatus SetProperty(const AudioDeviceRecord& device, std::string_view name, PropertyValue value,
                               const PropertyExtra& extra);

protected:
    virtual PropertyStatus ReadProperty(const AudioDeviceRecord& device, std::string_view name,
                                        const PropertyExtra& extra, std::string& text) = 0;
    virtual PropertyStatus WriteProperty(const AudioDeviceRecord& device, std::string_view name, PropertyValue value,
                                         const PropertyExtra& extra) = 0;
};

// Property text as numbers: the leading decimal integer (0 when the text
// does not start with one) and the leading decimal fraction (0 likewise).
std::int32_t LeadingInteger(std::string_view text);
double LeadingFraction(std::string_view text);

}  // namespace vandrel::audio
