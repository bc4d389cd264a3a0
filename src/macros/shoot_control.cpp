#include "macros/shoot_control.h"

#include <algorithm>

#include "platform/typed_number.h"

namespace vandrel::macros {

namespace {

namespace sc = shoot_controls;

std::string Indexed(std::string_view prefix, int index) { return std::string(prefix) + std::to_string(index); }

}  // namespace

CShootControlUI::CShootControlUI(platform::IPageView& page, profiles::CJsonFileStore store)
    : page_(page), store_(std::move(store)) {}

void CShootControlUI::InitPatterns() {
    for (int gun = 0; gun < kGunCount; ++gun)
        if (store_.ReadDocument(GunPath(gun)).isNull()) static_cast<void>(ResetGun(gun));
}

void CShootControlUI::SelectOnly(std::string_view prefix, int count, int selected) {
    for (int i = 0; i < count; ++i) page_.SetSelected(Indexed(prefix, i), false);
    page_.SetSelected(Indexed(prefix, selected), true);
}

void CShootControlUI::SelectGun(int gun) {
    gun_ = std::clamp(gun, 0, kGunCount - 1);
    SelectOnly(sc::kGunOption, kGunCount, gun_);
    page_.SetCurrentPage(sc::kGunPictures, gun_);
}

void CShootControlUI::SelectBullet(int bullet) {
    bullet_ = std::clamp(bullet, 0, kBulletCount - 1);
    SelectOnly(sc::kBulletOption, kBulletCount, bullet_);
    page_.SetText(sc::kBulletIndex, std::to_string(bullet_ + 1));
    ShowBullet();
}

void CShootControlUI::ShowBullet() {
    if (bullet_ < 0) return;
    const Bullet bullet = BulletOf(store_.ReadJson(GunPath(gun_)), bullet_);
    page_.SetSelected(sc::kXCheck, bullet.left);
    page_.SetSelected(sc::kYCheck, bullet.up);
    ShowDirectionX();
    ShowDirectionY();
    page_.SetText(sc::kXEdit, std::to_string(bullet.x));
    page_.SetText(sc::kYEdit, std::to_string(bullet.y));
    page_.SetText(sc::kDelayEdit, std::to_string(bullet.delay));
}

profiles::WriteStatus CShootControlUI::SaveBullet() {
    if (bullet_ < 0) return profiles::WriteStatus::Ok;
    const Bullet bullet{
        .left = page_.Selected(sc::kXCheck),
        .x = static_cast<std::uint8_t>(
            platform::ClampedNumberFromText(page_.Text(sc::kXEdit), kMaxDistance).value_or(0)),
        .up = page_.Selected(sc::kYCheck),
        .y = static_cast<std::uint8_t>(
            platform::ClampedNumberFromText(page_.Text(sc::kYEdit), kMaxDistance).value_or(0)),
        .delay = static_cast<std::uint16_t>(
            platform::ClampedNumberFromText(page_.Text(sc::kDelayEdit), kMaxDelay).value_or(0)),
    };
    page_.SetText(sc::kXEdit, std::to_string(bullet.x));
    page_.SetText(sc::kYEdit, std::to_string(bullet.y));
    page_.SetText(sc::kDelayEdit, std::to_string(bullet.delay));
    // A file that exists but cannot be used is moved aside before it is
    // written over (or, when that fails, not written at all).
    const std::string path = GunPath(gun_);
    Json::Value document = store_.ReadDocument(path);
    PutBullet(document, bullet_, bullet);
    return store_.WriteJson(path, document);
}

PatternCopy CShootControlUI::ResetGun(int gun) {
    const int which = std::clamp(gun, 0, kGunCount - 1);
    const PatternCopy copied = CopyPattern(PatternPath(defaultFolder_, which), GunPath(which), store_);
    SelectBullet(bullet_);
    return copied;
}

PatternCopy CShootControlUI::ImportGun(const std::string& path) {
    if (path.empty()) return PatternCopy::Missing;
    const PatternCopy copied = CopyPattern(path, GunPath(gun_), store_);
    SelectBullet(bullet_);
    return copied;
}

PatternCopy CShootControlUI::ExportGun(const std::string& path) {
    if (path.empty()) return PatternCopy::Missing;
    return CopyPattern(GunPath(gun_), path, store_);
}

void CShootControlUI::ShowDirectionX() {
    page_.SetTextId(sc::kXCheck, page_.Selected(sc::kXCheck) ? kMoveLeftTextId : kMoveRightTextId);
}

void CShootControlUI::ShowDirectionY() {
    page_.SetTextId(sc::kYCheck, page_.Selected(sc::kYCheck) ? kMoveUpTextId : kMoveDownTextId);
}

}  // namespace vandrel::macros
