// The row of faint coronas along the longest axis of a pickup's model.
#pragma once

#include "glow/pickup_corona.h"

#include <cstdint>

// Registers the four model-extent coronas of the object at `object` (its address is also
// the base of their identifiers). Does nothing for a model without model info or box.
void RegisterModelExtentCoronas(std::uintptr_t object, std::uint16_t model,
                                const GlowColour& colour);
