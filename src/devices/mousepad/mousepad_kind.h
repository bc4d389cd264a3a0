// The mouse pad's row of the device kind registry.
#pragma once

#include "devices/device_kind_registry.h"

namespace vandrel::devices::mousepad {

DeviceKindEntry MousePadKind();

}  // namespace vandrel::devices::mousepad
