#include "devices/headset/headset_kind.h"

#include <array>

#include "device_io/device_tables.h"
#include "devices/headset/headset_device.h"

namespace vandrel::devices::headset {
namespace {

using O = Operation;

// What the headset page's controls run on the headset.
constexpr std::array kHeadsetOperations{
    O::DefaultSettings, O::DeviceReset,   O::ProfileAdd,    O::ProfileDelete, O::ProfileDuplicate,
    O::ProfileImport,   O::ProfileExport, O::ProfileRename, O::ProfileChosen, O::ProfileFold,
    O::LightingControl, O::QuickColour,   O::PaletteColour, O::SameMode,
};

}  // namespace

DeviceKindEntry HeadsetKind() {
    return {
        .kindRow = device_io::KindRow::Headset,
        .pageLayout = {},
        .create =
            [](const DeviceContext& context) {
                return std::unique_ptr<CMorvaneUSBDevice>(std::make_unique<CMorvaneDA6533Device>(context.backend));
            },
        .operations = kHeadsetOperations,
    };
}

}  // namespace vandrel::devices::headset
