// Every key of the key table through to the row a recording stores: the
// eight modifiers by their bit ("Type" 9), every other key by its HID usage
// ("Type" 10), each usage once; codes the table does not list give no key.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "macros/macro_recorder.h"

namespace vandrel::macros {
namespace {

TEST(RecordedKeysTest, EveryTableKeyRecordsItsModifierBitOrHidUsage) {
    // evdev code -> the bit of a modifier.
    const std::map<std::uint16_t, std::uint8_t> modifiers{{29, 0x01}, {42, 0x02}, {56, 0x04},  {125, 0x08},
                                                          {97, 0x10}, {54, 0x20}, {100, 0x40}, {126, 0x80}};
    // evdev code -> HID usage, for keys of every group of the table.
    const std::map<std::uint16_t, std::uint8_t> usages{
        {30, 0x04}, {44, 0x1D},  {2, 0x1E},   {11, 0x27},  {28, 0x28},  {1, 0x29},   {14, 0x2A},  {15, 0x2B},
        {57, 0x2C}, {12, 0x2D},  {43, 0x31},  {41, 0x35},  {58, 0x39},  {59, 0x3A},  {88, 0x45},  {99, 0x46},
        {70, 0x47}, {119, 0x48}, {110, 0x49}, {102, 0x4A}, {109, 0x4E}, {106, 0x4F}, {103, 0x52}, {69, 0x53},
        {98, 0x54}, {55, 0x55},  {96, 0x58},  {79, 0x59},  {82, 0x62},  {83, 0x63},  {86, 0x64},  {127, 0x65}};

    std::set<std::uint8_t> usagesSeen;
    for (const platform::KeyTableRow& row : platform::KeyTableRows()) {
        SCOPED_TRACE(row.evdevCode);
        for (const bool down : {true, false}) {
            const std::optional<MacroEvent> event = KeyEvent(row.record, down);
            ASSERT_TRUE(event);
            EXPECT_EQ(event->down, down);
            if (const auto bit = modifiers.find(row.evdevCode); bit != modifiers.end()) {
                EXPECT_EQ(event->type, kModifierType);
                EXPECT_EQ(event->button, bit->second);
                continue;
            }
            EXPECT_EQ(event->type, kKeyType);
            EXPECT_NE(event->button, 0);
            if (const auto usage = usages.find(row.evdevCode); usage != usages.end()) {
                EXPECT_EQ(event->button, usage->second);
            }
            if (down) {
                EXPECT_TRUE(usagesSeen.insert(event->button).second) << "usage given twice";
            }
        }
    }
    EXPECT_EQ(usagesSeen.size() + modifiers.size(), platform::KeyTableRows().size());

    for (const std::uint32_t unlisted : {0u, 84u, 113u, 128u, 255u})
        EXPECT_EQ(platform::KeyRecordForEvdevCode(unlisted), std::nullopt) << unlisted;
}

}  // namespace
}  // namespace vandrel::macros
