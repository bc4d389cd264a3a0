// The pad's kept light record: what a read makes of the pad's bytes and what
// a write sends, with the mode and speed translations.
#include <vector>

#include <gtest/gtest.h>

#include "devices/mousepad/mousepad_record.h"

namespace vandrel::devices::mousepad {
namespace {

// A list whose codes differ from their indexes, so that a translation that
// is left out shows; code 2 appears twice.
std::vector<profiles::LightMode> Modes() {
    std::vector<profiles::LightMode> modes;
    for (const std::int32_t code : {0x20, 0x21, 2, 0x23, 2, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A})
        modes.push_back({u"m", true, code});
    return modes;
}

ReadBuffer Read(std::uint8_t code, std::uint8_t speed) {
    ReadBuffer read{};
    for (std::size_t i = 0; i < read.size(); ++i) read[i] = static_cast<std::uint8_t>(0x80 + i);
    read[record::kMode] = code;
    read[record::kSpeed] = speed;
    return read;
}

TEST(MousePadRecord, ReadTranslatesModeAndSpeedAndKeepsTheRestAsRead) {
    struct Case {
        std::uint8_t code;
        std::uint8_t speedByte;
        std::uint8_t keptMode;
        std::uint8_t keptSpeed;
    };
    Record previous{};
    previous[record::kMode] = 6;
    const std::vector<profiles::LightMode> modes = Modes();
    for (const Case c :
         {Case{0x23, 4, 3, 0}, Case{2, 0, 2, 4}, Case{0x25, 1, 5, 3}, Case{0x77, 3, 6, 1}, Case{0x20, 9, 0, 0}}) {
        SCOPED_TRACE(int{c.code});
        const Record kept = RecordFromRead(Read(c.code, c.speedByte), 3, previous, modes);
        EXPECT_EQ(kept[record::kProfile], 3) << "the onboard profile read first";
        EXPECT_EQ(kept[record::kMode], c.keptMode) << "first mode with the code; the previous one without";
        EXPECT_EQ(kept[record::kSpeed], c.keptSpeed);
        for (std::size_t i = record::kBrightness + 2; i < kRecordSize; ++i)
            EXPECT_EQ(kept[i], 0x80 + i) << "byte " << i;
        EXPECT_EQ(kept[record::kBrightness], 0x82);
    }
}

TEST(MousePadRecord, WriteSendsTheModesCodeAndTheFlippedSpeedAndLeavesTheCopy) {
    struct Case {
        std::uint8_t mode;
        std::uint8_t speed;
        std::uint8_t sentCode;
        std::uint8_t sentSpeed;
    };
    const std::vector<profiles::LightMode> modes = Modes();
    for (const Case c : {Case{3, 0, 0x23, 4}, Case{8, 4, 0x28, 0}, Case{9, 2, 0x20, 2}, Case{10, 1, 0x20, 3},
                         Case{200, 3, 0x20, 1}, Case{0, 9, 0x20, 0}}) {
        SCOPED_TRACE(int{c.mode});
        Record kept{};
        for (std::size_t i = 0; i < kept.size(); ++i) kept[i] = static_cast<std::uint8_t>(i * 3);
        kept[record::kMode] = c.mode;
        kept[record::kSpeed] = c.speed;
        const Record before = kept;
        const Record sent = RecordToSend(kept, modes);
        EXPECT_EQ(sent[record::kMode], c.sentCode) << "above mode 8 the code of mode 0";
        EXPECT_EQ(sent[record::kSpeed], c.sentSpeed);
        for (std::size_t i = 0; i < kRecordSize; ++i)
            if (i != record::kMode && i != record::kSpeed) {
                EXPECT_EQ(sent[i], kept[i]) << "byte " << i;
            }
        EXPECT_EQ(kept, before);
        EXPECT_EQ(RecordToSend(kept, modes), sent) << "the same bytes a second time";
    }
}

TEST(MousePadRecord, LightingGoesIntoTheRecordAndComesBackWithoutTheDirection) {
    profiles::LightInfo light;
    light.SelectItem = 7;
    light.Light = 3;
    light.Speed = 1;
    light.Fx = 1;
    light.MultiColor = 1;
    light.Red = 10;
    light.Green = 20;
    light.Blue = 30;
    Record kept{};
    kept[record::kDirection] = 0;
    kept[12] = 0x55;
    PutLighting(kept, light);
    EXPECT_EQ(kept, (Record{0, 7, 3, 1, 0, 1, 10, 20, 30, 0, 0, 0, 0x55}));

    profiles::LightInfo running;
    running.Fx = 1;
    running.ZZCCLedMode = 4;
    const profiles::LightInfo back = LightingFromRecord(kept, running);
    EXPECT_EQ(back.Fx, 1) << "the direction stays the running one";
    EXPECT_EQ(back.ZZCCLedMode, 4);
    EXPECT_EQ((std::array{back.SelectItem, back.Light, back.Speed, back.MultiColor, back.Red, back.Green, back.Blue}),
              (std::array<std::uint8_t, 7>{7, 3, 1, 1, 10, 20, 30}));
}

}  // namespace
}  // namespace vandrel::devices::mousepad
