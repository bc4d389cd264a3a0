// The headset's row of the device kind registry.
#pragma once

#include "devices/device_kind_registry.h"

namespace vandrel::devices::headset {

DeviceKindEntry HeadsetKind();

}  // namespace vandrel::devices::headset
