// libZarn.so for the configuration fuzz target: GetInterface gives a configuration
// service that answers every key with the text the target sets, and gives null for
// every other service. The target links it, so the store's dlopen("libZarn.so") finds it.
#pragma once

#define FUZZED_ZARN_API __attribute__((visibility("default")))

namespace fuzzed_zarn {

// Every GetConfigValue gives this text (not copied) until the next call; the empty text,
// an absent key, until the first.
FUZZED_ZARN_API void SetAnswer(const char* text);

}  // namespace fuzzed_zarn
