// A simulated AudioConfig for tests and --simulate: devices and property
// values set up by the caller, properties kept as text, scripted failures,
// and a log of every property call.
//
// A property is stored per device (by the record's id) and name; the channel
// of a call is logged but does not select a separate value. A property never
// written or set up reads as NeverSet. A write stores the integer as decimal
// text and the float in its shortest exact decimal form (0.37 as "0.37").
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio_config.h"

namespace vandrel::audio {

class SimulatedAudioConfig : public AudioConfig {
public:
    struct Call {
        bool write = false;
        AudioDeviceRecord device;
        std::string name;
        PropertyExtra extra;
        std::optional<PropertyValue> value;  // writes only
        PropertyStatus status = PropertyStatus::Ok;
    };

    // A ready headset: one output (id 1, type 1, state 1) and one input
    // (id 2, type 2, state 1), the voice changer among its features.
    static SimulatedAudioConfig Headset();

    void AddDevice(Flow flow, const AudioDeviceRecord& record) { devices_[flow].push_back(record); }
    void SetReachable(bool reachable) { reachable_ = reachable; }
    // Sets a value as the device would report it.
    void SetText(const AudioDeviceRecord& device, std::string_view name, std::string text);
    // Calls of the given direction on this name fail from now on.
    void FailReads(std::string_view name) { failedReads_.emplace(name); }
    void FailWrites(std::string_view name) { failedWrites_.emplace(name); }

    // The stored value; none when never set.
    std::optional<std::string> Text(const AudioDeviceRecord& device, std::string_view name) const;
    const std::vector<Call>& Calls() const { return calls_; }
    std::vector<Call> Writes() const;
    void ClearCalls() { calls_.clear(); }

    bool Connect() override { return reachable_; }
    void CreateDeviceList() override {}
    int DeviceCount(Flow flow) override;
    AudioDeviceRecord DeviceById(Flow flow, int index) override;

protected:
    PropertyStatus ReadProperty(const AudioDeviceRecord& device, std::string_view name, const PropertyExtra& extra,
                                std::string& text) override;
    PropertyStatus WriteProperty(const AudioDeviceRecord& device, std::string_view name, PropertyValue value,
                                 const PropertyExtra& extra) override;

private:
    bool Known(const AudioDeviceRecord& device) const;

    bool reachable_ = true;
    std::map<Flow, std::vector<AudioDeviceRecord>> devices_;
    std::map<std::pair<std::int32_t, std::string>, std::string, std::less<>> values_;
    std::set<std::string, std::less<>> failedReads_;
    std::set<std::string, std::less<>> failedWrites_;
    std::vector<Call> calls_;
};

// The decimal text of a written value.
std::string PropertyText(PropertyValue value);

}  // namespace vandrel::audio
