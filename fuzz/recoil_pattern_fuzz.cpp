// Feeds arbitrary bytes as a recoil pattern file through the recoil panel
// (start, showing and saving bullets, import and export) and the image the
// mouse takes. Nothing may crash or throw; every value shown must be in its
// record's range and read back as shown once saved; an import takes only a
// pattern; an image must decode back to four blocks of the files' events, or
// be refused above 65535 bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "../tests/support/fake_page_view.h"
#include "fuzz_scratch.h"
#include "macros/macro_file.h"
#include "macros/recoil_patterns.h"
#include "macros/shoot_control.h"
#include "platform/typed_number.h"
#include "profiles/json_file_store.h"
#include "sim/sim_macro_image.h"

namespace {

using namespace vandrel::macros;
namespace fs = std::filesystem;
namespace sc = shoot_controls;

using vandrel::fuzz::Scratch;
using vandrel::fuzz::WriteFile;

std::string Indexed(std::string_view prefix, int n) { return std::string(prefix) + std::to_string(n); }

void AddControls(vandrel::testing::FakePageView& page) {
    for (int n = 0; n < kGunCount; ++n) page.Add(Indexed(sc::kGunOption, n));
    for (int n = 0; n < kBulletCount; ++n) page.Add(Indexed(sc::kBulletOption, n));
    for (const std::string_view name :
         {sc::kGunPictures, sc::kBulletIndex, sc::kXCheck, sc::kYCheck, sc::kXEdit, sc::kYEdit, sc::kDelayEdit})
        page.Add(name);
}

std::uint32_t Typed(std::string_view text, std::uint32_t maximum) {
    return vandrel::platform::ClampedNumberFromText(text, maximum).value_or(0);
}

std::string Read(const std::string& path) { return vandrel::profiles::CJsonFileStore().ReadText(path); }

// The values shown are in range and are what the file says.
void CheckShown(const vandrel::testing::FakePageView& page, const std::string& path, int bullet) {
    const Bullet shown{
        page.Selected(sc::kXCheck), static_cast<std::uint8_t>(Typed(page.Text(sc::kXEdit), kMaxDistance)),
        page.Selected(sc::kYCheck), static_cast<std::uint8_t>(Typed(page.Text(sc::kYEdit), kMaxDistance)),
        static_cast<std::uint16_t>(Typed(page.Text(sc::kDelayEdit), kMaxDelay))};
    if (std::to_string(shown.x) != page.Text(sc::kXEdit) || std::to_string(shown.y) != page.Text(sc::kYEdit) ||
        std::to_string(shown.delay) != page.Text(sc::kDelayEdit))
        std::abort();
    if (BulletOf(vandrel::profiles::CJsonFileStore().ReadJson(path), bullet) != shown) std::abort();
}

void CheckImage(const std::string& user) {
    const MacroImage image = RecoilImageFromFolder(user);
    std::size_t events = 0;
    for (int gun = 0; gun < kGunCount; ++gun) events += ReadMacroFile(PatternPath(user, gun)).events.size();
    const std::size_t size = 40 + 4 * events;
    if (size > 65535) {
        if (image.result <= 0 || !image.bytes.empty()) std::abort();
        return;
    }
    if (image.result != kMacrosSent || image.bytes.size() != size) std::abort();
    const auto guns = vandrel::sim::DecodeRecoilImage(image.bytes);
    if (!guns) std::abort();
}

void ExercisePanel(const std::string& folder, std::string_view bytes) {
    const std::string user = folder + "user/";
    const std::string factory = folder + "factory/";
    fs::remove_all(user);
    fs::remove_all(factory);
    fs::create_directories(user);
    fs::create_directories(factory);
    // Gun 0 starts with the bytes, gun 1 gets them as its factory copy.
    WriteFile(PatternPath(user, 0), bytes);
    WriteFile(PatternPath(factory, 1), bytes);
    WriteFile(folder + "in.shoot", bytes);

    vandrel::testing::FakePageView page;
    AddControls(page);
    CShootControlUI panel(page);
    panel.SetPatternFolder(user);
    panel.SetDefaultPatternFolder(factory);
    panel.InitPatterns();
    panel.SelectGun(0);
    const int bullet = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % kBulletCount;
    panel.SelectBullet(bullet);
    if (fs::exists(panel.GunPath(0))) CheckShown(page, panel.GunPath(0), bullet);
    CheckImage(user);

    // Whatever is typed is saved as shown.
    page.SetText(sc::kXEdit, bytes.substr(0, 4));
    page.SetText(sc::kYEdit, bytes.substr(bytes.size() / 2, 3));
    page.SetText(sc::kDelayEdit, bytes.substr(bytes.size() > 6 ? bytes.size() - 6 : 0));
    page.SetSelected(sc::kXCheck, bytes.size() % 2 == 0);
    if (panel.SaveBullet() == vandrel::profiles::WriteStatus::Ok) CheckShown(page, panel.GunPath(0), bullet);
    CheckImage(user);

    // An import takes a pattern or leaves the gun alone.
    panel.SelectGun(2);
    const std::string before = Read(panel.GunPath(2));
    const PatternCopy copied = panel.ImportGun(folder + "in.shoot");
    const bool pattern = IsPattern(vandrel::profiles::ParseJson(bytes));
    if ((copied == PatternCopy::Copied) != pattern) std::abort();
    if (Read(panel.GunPath(2)) != (pattern ? std::string(bytes) : before)) std::abort();
    if (panel.ExportGun(folder + "out.shoot") == PatternCopy::Copied &&
        Read(folder + "out.shoot") != Read(panel.GunPath(2)))
        std::abort();
    for (int step = 0; step < 3; ++step) panel.NextBullet();
    CheckShown(page, panel.GunPath(2), panel.CurrentBullet());
    CheckImage(user);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ExercisePanel(Scratch(), bytes);
    return 0;
}
