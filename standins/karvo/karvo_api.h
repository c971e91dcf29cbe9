// What libKARVO.so exports beside the game's own symbols: its control interface.
#pragma once

#define KARVO_API __attribute__((visibility("default")))
