// Marks what libZarn.so exports to tests and tools; its version script keeps these and
// GetInterface, and every other symbol of the stand-in loader stays inside it.
#pragma once

#define ZARN_API __attribute__((visibility("default")))
