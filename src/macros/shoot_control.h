// CShootControlUI: the logic of the mouse page's recoil panel. It edits one
// bullet of one gun at a time (recoil_patterns.h) and keeps no copy of the
// patterns: every bullet shown is read from its gun's file, every edit is
// written straight back into it. It works on the page through the page-view
// seam, so it runs without a display.
//
// Controls:
//   shoot_gun_op_0..3           options: the gun
//   shoot_image_display_switch  page n shows gun n's picture
//   bullet_op_0..29             options: the bullet
//   bullet_select_index         the bullet's number, from 1
//   bullet_x_check              selected: move to the left; unselected: to the right
//   bullet_y_check              selected: move upwards; unselected: downwards
//   bullet_x_eidt, bullet_y_eidt, bullet_delay_eidt   X, Y (0..255) and D (0..65535)
#pragma once

#include <string>
#include <string_view>

#include "macros/recoil_patterns.h"
#include "platform/page_view.h"
#include "profiles/json_file_store.h"

namespace vandrel::macros {

namespace shoot_controls {
inline constexpr std::string_view kGunOption = "shoot_gun_op_";
inline constexpr std::string_view kGunPictures = "shoot_image_display_switch";
inline constexpr std::string_view kBulletOption = "bullet_op_";
inline constexpr std::string_view kBulletIndex = "bullet_select_index";
inline constexpr std::string_view kPreviousBullet = "bullet_selected_prev";
inline constexpr std::string_view kNextBullet = "bullet_selected_next";
inline constexpr std::string_view kXCheck = "bullet_x_check";
inline constexpr std::string_view kYCheck = "bullet_y_check";
inline constexpr std::string_view kXEdit = "bullet_x_eidt";
inline constexpr std::string_view kYEdit = "bullet_y_eidt";
inline constexpr std::string_view kDelayEdit = "bullet_delay_eidt";
inline constexpr std::string_view kSendButton = "shootdate_save_btn";
inline constexpr std::string_view kResetButton = "shootdate_reset_btn";
inline constexpr std::string_view kImportButton = "shootdate_import_btn";
inline constexpr std::string_view kExportButton = "shootdate_export_btn";
}  // namespace shoot_controls

// Language text ids of the two direction options.
inline constexpr std::string_view kMoveLeftTextId = "mouse_move_to_left_text";
inline constexpr std::string_view kMoveRightTextId = "mouse_move_to_right_text";
inline constexpr std::string_view kMoveUpTextId = "mouse_move_to_up_text";
inline constexpr std::string_view kMoveDownTextId = "mouse_move_to_down_text";

class CShootControlUI {
public:
    explicit CShootControlUI(platform::IPageView& page, profiles::CJsonFileStore store = {});

    // The folder of the user's pattern files and of the factory copies
    // (both ending in '/').
    void SetPatternFolder(std::string folder) { folder_ = std::move(folder); }
    void SetDefaultPatternFolder(std::string folder) { defaultFolder_ = std::move(folder); }

    // Every gun whose file is missing or cannot be used gets the factory
    // copy (a file that exists is moved aside as a backup first, see
    // CJsonFileStore::ReadDocument).
    void InitPatterns();

    // The gun shown, clamped to 0..3; the bullet stays. ShowBullet is the
    // caller's.
    void SelectGun(int gun);
    // The bullet shown, clamped to 0..29, and its values.
    void SelectBullet(int bullet);
    void PreviousBullet() { SelectBullet(bullet_ - 1); }
    void NextBullet() { SelectBullet(bullet_ + 1); }
    int Gun() const { return gun_; }
    int CurrentBullet() const { return bullet_; }

    // The current bullet of the current gun into the controls, as the
    // mouse gets it.
    void ShowBullet();
    // The controls' values, clamped and shown so, into the current bullet of
    // the current gun's file. Ok without a bullet selected.
    profiles::WriteStatus SaveBullet();

    // The factory copy of gun `gun` into the user folder; a factory copy that
    // is missing or no pattern leaves the gun's file as it was. The controls
    // show the current bullet again.
    PatternCopy ResetGun(int gun);
    // The pattern file at `path` becomes the current gun's; anything that is
    // not a pattern leaves the gun's file as it was.
    PatternCopy ImportGun(const std::string& path);
    // The current gun's file copied to `path`.
    PatternCopy ExportGun(const std::string& path);

    // The direction options' texts after their state.
    void ShowDirectionX();
    void ShowDirectionY();

    std::string GunPath(int gun) const { return PatternPath(folder_, gun); }

private:
    void SelectOnly(std::string_view prefix, int count, int selected);

    platform::IPageView& page_;
    profiles::CJsonFileStore store_;
    std::string folder_;
    std::string defaultFolder_;
    int gun_ = 0;
    int bullet_ = -1;
};

}  // namespace vandrel::macros
