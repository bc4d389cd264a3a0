#include "devices/mousepad/mousepad_kind.h"

#include <array>

#include "device_io/device_tables.h"
#include "devices/mousepad/mousepad_device.h"

namespace vandrel::devices::mousepad {
namespace {

using O = Operation;

// What the pad page's controls run on the pad: its profile bar and its
// lighting panel.
constexpr std::array kMousePadOperations{
    O::DefaultSettings, O::DeviceReset,   O::ProfileAdd,    O::ProfileDelete, O::ProfileDuplicate,
    O::ProfileImport,   O::ProfileExport, O::ProfileRename, O::ProfileChosen, O::ProfileFold,
    O::LightingControl, O::QuickColour,   O::PaletteColour, O::SameMode,
};

}  // namespace

DeviceKindEntry MousePadKind() {
    return {
        .kindRow = device_io::KindRow::MousePad,
        .pageLayout = {},
        .create =
            [](const DeviceContext& context) {
                return std::unique_ptr<CMorvaneUSBDevice>(std::make_unique<CMorvaneMousePadDevice>(context.backend));
            },
        .operations = kMousePadOperations,
    };
}

}  // namespace vandrel::devices::mousepad
