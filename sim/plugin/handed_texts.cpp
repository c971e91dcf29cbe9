/*
 * Folds the loader's journal of configuration calls into a map from section and key to the text
 * handed out, passing over other operations.
 */
#include "handed_texts.h"

#include "loader_test_controls.h"

namespace sim {
namespace {

constexpr const char* kGetConfigValue = "GetConfigValue";

}  // namespace

HandedTexts TextsHandedOut() {
    HandedTexts texts;
    for (const zarn_loader::ConfigCall& call : zarn_loader::ConfigCalls()) {
        if (call.operation == kGetConfigValue) {
            texts.try_emplace({call.section, call.key}, call.value);  // the first read counts
        }
    }
    return texts;
}

}  // namespace sim
