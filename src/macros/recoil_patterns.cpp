#include "macros/recoil_patterns.h"

#include <algorithm>
#include <limits>

#include "platform/file_io.h"
#include "profiles/json_values.h"

namespace vandrel::macros {

namespace {

namespace json = profiles::json;

constexpr std::uint8_t kLeftButton = 1;
constexpr int kPressDelay = 10;
constexpr int kHorizontalDelay = 5;
// Element of a bullet's first event that holds each move.
constexpr int kHorizontalMove = 2;
constexpr int kVerticalMove = 3;

Json::Value Event(std::uint8_t type, bool down, int button, int delay) {
    Json::Value event(Json::objectValue);
    event["Action"] = down ? "down" : "up";
    event["Button"] = button;
    event["Delay"] = delay;
    event["Type"] = type;
    return event;
}

Json::ArrayIndex FirstEvent(int bullet) {
    return static_cast<Json::ArrayIndex>(std::clamp(bullet, 0, kBulletCount - 1) * kEventsPerBullet);
}

}  // namespace

std::string PatternFileName(int gun) { return "ShootData_" + std::to_string(gun) + ".Shoot"; }

std::string PatternPath(std::string_view folder, int gun) { return std::string(folder) + PatternFileName(gun); }

Bullet BulletOf(const Json::Value& document, int bullet) {
    const Json::Value& events = json::Member(document, "Events");
    const Json::ArrayIndex first = FirstEvent(bullet);
    const MacroEvent horizontal = EventFromJson(json::Element(events, first + kHorizontalMove));
    const MacroEvent vertical = EventFromJson(json::Element(events, first + kVerticalMove));
    return {horizontal.down, horizontal.button, vertical.down, vertical.button, vertical.delay};
}

void PutBullet(Json::Value& document, int bullet, const Bullet& values) {
    Json::Value& events = json::ArrayMember(document, "Events");
    const Json::ArrayIndex first = FirstEvent(bullet);
    const Json::Value six[kEventsPerBullet] = {
        Event(kMouseButtonEvent, true, kLeftButton, kPressDelay),
        Event(kMouseButtonEvent, false, kLeftButton, 0),
        Event(kMoveXEvent, values.left, values.x, kHorizontalDelay),
        Event(kMoveYEvent, values.up, values.y, values.delay),
        Event(kMoveXEvent, values.left, 0, 0),
        Event(kMoveYEvent, values.up, 0, 0),
    };
    for (Json::ArrayIndex i = 0; i < kEventsPerBullet; ++i) events[first + i] = six[i];
}

bool IsPattern(const Json::Value& document) {
    return document.isObject() && json::Member(document, "Events").isArray();
}

PatternCopy CopyPattern(const std::string& from, const std::string& to, const profiles::CJsonFileStore& store) {
    const platform::FileRead read = platform::ReadFileSafely(from);
    if (read.status == platform::ReadStatus::kMissing) return PatternCopy::Missing;
    if (!read.Ok()) return PatternCopy::Unreadable;
    if (!IsPattern(profiles::ParseJson(read.text))) return PatternCopy::NotAPattern;
    return store.WriteText(to, read.text) == profiles::WriteStatus::Ok ? PatternCopy::Copied : PatternCopy::WriteFailed;
}

MacroImage BuildRecoilImage(std::span<const std::vector<MacroEvent>, kGunCount> guns) {
    return BuildMacroImage(guns, std::numeric_limits<std::uint16_t>::max());
}

MacroImage RecoilImageFromFolder(std::string_view folder) {
    std::array<std::vector<MacroEvent>, kGunCount> guns;
    for (int gun = 0; gun < kGunCount; ++gun)
        guns[static_cast<std::size_t>(gun)] = ReadMacroFile(PatternPath(folder, gun)).events;
    return BuildRecoilImage(guns);
}

}  // namespace vandrel::macros
