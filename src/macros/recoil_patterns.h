// The mouse's recoil patterns: four guns of 30 bullets, each gun a JSON file
// "ShootData_<n>.Shoot" in the mouse's user folder (factory copies of the
// same names in the default data folder). A file is an object whose "Events"
// is an array of macro events (macro_file.h), six per bullet b at 6b..6b+5:
//
//   6b    {"Action": "down", "Button": 1, "Delay": 10, "Type": 1}  left button pressed
//   6b+1  {"Action": "up",   "Button": 1, "Delay": 0,  "Type": 1}  and released
//   6b+2  {"Action": H,      "Button": X, "Delay": 5,  "Type": 4}  horizontal move by X
//   6b+3  {"Action": V,      "Button": Y, "Delay": D,  "Type": 5}  vertical move by Y, then D ms
//   6b+4  {"Action": H,      "Button": 0, "Delay": 0,  "Type": 4}
//   6b+5  {"Action": V,      "Button": 0, "Delay": 0,  "Type": 5}
//
// H is "down" for a move to the left, "up" to the right; V is "down" for a
// move upwards, "up" downwards. A full pattern has 180 events.
//
// The mouse takes the four patterns as one image of the macro image's layout
// (macro_image.h) with four blocks, gun i's events in block i.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <json/json.h>

#include "macros/macro_file.h"
#include "macros/macro_image.h"
#include "profiles/json_file_store.h"

namespace vandrel::macros {

inline constexpr int kGunCount = 4;
inline constexpr int kBulletCount = 30;
inline constexpr int kEventsPerBullet = 6;

// "ShootData_<gun>.Shoot" and its path in `folder` (which ends in '/').
std::string PatternFileName(int gun);
std::string PatternPath(std::string_view folder, int gun);

// What a bullet does after its click: a horizontal and a vertical move, then
// a pause.
struct Bullet {
    bool left = false;  // horizontal move to the left (else to the right)
    std::uint8_t x = 0;
    bool up = false;  // vertical move upwards (else downwards)
    std::uint8_t y = 0;
    std::uint16_t delay = 0;  // ms after the vertical move

    bool operator==(const Bullet&) const = default;
};

// Bullet `bullet` of a pattern document as the mouse gets it: directions
// only from an "Action" of exactly "down", distances and delay clamped to
// their records' ranges; missing elements, missing members and members of
// the wrong type read as 0 (to the right, downwards).
Bullet BulletOf(const Json::Value& document, int bullet);

// Sets the six events of `bullet` in the document's "Events" (made an object
// and an array first when they are not); elements below the highest one
// written that did not exist become null. Everything else stays.
void PutBullet(Json::Value& document, int bullet, const Bullet& values);

// An object with an "Events" array.
bool IsPattern(const Json::Value& document);

// The outcome of copying a pattern file.
enum class PatternCopy {
    Copied,
    Missing,      // the source is not there
    Unreadable,   // the source could not be read
    NotAPattern,  // the source is no object with an "Events" array
    WriteFailed,  // the target could not be written; it is as it was
};

// Copies the pattern file `from` to `to` byte for byte, atomically, only
// when `from` holds a pattern; otherwise `to` stays as it was.
PatternCopy CopyPattern(const std::string& from, const std::string& to, const profiles::CJsonFileStore& store = {});

// The image of four patterns, gun i's events in block i; refused (result
// TooLargeResult, no bytes) above the 65535 bytes its size field can say.
MacroImage BuildRecoilImage(std::span<const std::vector<MacroEvent>, kGunCount> guns);

// The image of the four pattern files of `folder`, each read once. A missing
// file, or one without an "Events" array, is a gun without events; a null or
// malformed element is a zero record.
MacroImage RecoilImageFromFolder(std::string_view folder);

}  // namespace vandrel::macros
