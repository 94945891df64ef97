// The scaling behind ScaleByPowerOfTen, without its own flag handling: the
// flags it raises stay for the caller to see (ReadReal turns an overflow
// into a malformed number).
#pragma once

#include <cstdint>

#include "numeric/extended.h"

extended ScaleByPowerOfTenRaw(extended v, std::int16_t k);
