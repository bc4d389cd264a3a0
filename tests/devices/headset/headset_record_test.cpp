// The headset's light record: what a read keeps and what a write sends.
#include <gtest/gtest.h>

#include "devices/headset/headset_record.h"

namespace vandrel::devices::headset {
namespace {

// Effect index i has the code 10 + i, so that an index and a code never agree.
std::vector<profiles::LightMode> Modes() {
    std::vector<profiles::LightMode> modes;
    for (int i = 0; i < 10; ++i) modes.push_back({u"mode", true, 10 + i});
    return modes;
}

TEST(HeadsetRecord, AReadKeepsTheEffectAsAnIndexAndTheSpeedTurned) {
    struct Case {
        const char* name;
        std::uint8_t code, speedByte;
        std::uint8_t index, speed;
    };
    const Case cases[] = {
        {"first code", 10, 4, 0, 0},
        {"band", 17, 0, 7, 4},
        {"off", 18, 1, 8, 3},
        {"code no mode has: kept as it is", 3, 2, 3, 2},
        {"speed byte above 4", 12, 9, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadBuffer read{};
        for (std::size_t i = 0; i < read.size(); ++i) read[i] = static_cast<std::uint8_t>(100 + i);
        read[record::kMode] = c.code;
        read[record::kSpeed] = c.speedByte;
        const LightRecord kept = RecordFromRead(read, 2, Modes());
        EXPECT_EQ(kept[record::kProfile], 2);
        EXPECT_EQ(kept[record::kMode], c.index);
        EXPECT_EQ(kept[record::kSpeed], c.speed);
        for (std::size_t i = 4; i < kRecordSize; ++i) EXPECT_EQ(kept[i], read[i]) << i;
    }
}

TEST(HeadsetRecord, AWriteSendsTheCodeOfTheIndexAndTheSpeedTurnedBack) {
    struct Case {
        const char* name;
        std::uint8_t index, speed;
        std::uint8_t code, speedByte;
    };
    const Case cases[] = {
        {"wave", 0, 0, 10, 4},
        {"off", 8, 4, 18, 0},
        {"custom list 9: the code of index 0", 9, 2, 10, 2},
        {"index 200: the code of index 0", 200, 1, 10, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LightRecord kept{};
        for (std::size_t i = 0; i < kept.size(); ++i) kept[i] = static_cast<std::uint8_t>(50 + i);
        kept[record::kMode] = c.index;
        kept[record::kSpeed] = c.speed;
        const LightRecord before = kept;
        const LightRecord sent = RecordToWrite(kept, Modes());
        EXPECT_EQ(kept, before) << "the kept record stays as it was";
        EXPECT_EQ(sent[record::kMode], c.code);
        EXPECT_EQ(sent[record::kSpeed], c.speedByte);
        for (const std::size_t i : {0u, 2u, 4u, 5u, 8u, 9u, 20u}) EXPECT_EQ(sent[i], kept[i]) << i;
    }
}

TEST(HeadsetRecord, ReadAndWriteRoundTripThroughTheProfileLighting) {
    profiles::LightInfo light;
    light.SelectItem = 7;
    light.Light = 3;
    light.Speed = 1;
    light.Fx = 1;
    light.MultiColor = 1;
    light.Red = 0x11;
    light.Green = 0x22;
    light.Blue = 0x33;
    LightRecord kept{};
    kept[record::kDirection] = 0;
    PutLighting(kept, light);
    EXPECT_EQ(kept[record::kDirection], 0) << "the direction byte is the headset's own";
    const LightRecord sent = RecordToWrite(kept, Modes());
    ReadBuffer read{};
    std::copy(sent.begin(), sent.end(), read.begin());
    profiles::LightInfo running;
    running.Fx = 1;
    const profiles::LightInfo back = LightingFromRecord(RecordFromRead(read, 0, Modes()), running);
    EXPECT_EQ(back, light);
}

}  // namespace
}  // namespace vandrel::devices::headset
