// A second plug-in beside Orvalis: it gives a model of its own a colour category,
// recolours that category from a store of its own, counts its starts there and says so
// through Orvalis's logger.
#include <orvalis/orvalis.h>
#include <orvalis/version_check.h>

#include <cstdint>

#define SECOND_MOD_EXPORT __attribute__((visibility("default")))

// Written for Orvalis 1.x: the headers it is built against must say so.
static_assert(ORVALIS_VERSION_MAJOR == 1, "SecondMod is written for Orvalis 1.x");

namespace {

constexpr std::uint16_t kLanternModel = 1580;
constexpr rgba_t kLanternDefault = 0xFF64C814;  // red 20, green 200, blue 100, alpha 255
constexpr const char* kSection = "SecondMod";

// Static storage: the record is zero before its constructor runs.
ModInfo secondModInfo("org.example.secondmod", "Second Mod", "1.0", "An example modder");
Config secondModStore("SecondMod");

CRGBA Unpacked(rgba_t colour) {
    return {static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
            static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 24)};
}

}  // namespace

extern "C" {

SECOND_MOD_EXPORT ModInfo* __GetModInfo() {
    return &secondModInfo;
}

SECOND_MOD_EXPORT const char* __INeedASpecificGame() {
    return "com.karvo.game";
}

// Runs after Orvalis's OnModLoad and before the first frame that should show the change.
SECOND_MOD_EXPORT void OnModLoad() {
    // Same major version as the headers it was built with, and a minor one at least theirs.
    const orvalis::VersionCheck version = orvalis::CheckRunningVersion();
    if (version != orvalis::VersionCheck::kCompatible) {
        logger->PrintTag(LOGP_ERROR, kSection, "Orvalis %s: %s", modinfo->szVersion,
                         orvalis::DescribeVersionCheck(version));
        return;
    }
    // Without the loader's configuration service the store gives colour 0, which is black.
    const rgba_t colour = secondModStore.bInitialized
                              ? secondModStore.GetColor("LanternColour", kLanternDefault, kSection)
                              : kLanternDefault;
    // Special2 has no key and no model of Orvalis's own, so nothing else changes colour.
    PickupColors::Special2 = Unpacked(colour);
    PickupColorsMap.insert_or_assign(kLanternModel, &PickupColors::Special2);

    int starts = 1;
    if (ConfigEntry* entry = secondModStore.Bind("Starts", 0, kSection)) {
        starts = entry->nIntValue + 1;
        entry->SetInt(starts);
        secondModStore.Save();
    }
    const CRGBA& lantern = PickupColors::Special2;
    logger->Info("SecondMod: model %u glows in %u %u %u, start %d",
                 static_cast<unsigned>(kLanternModel), static_cast<unsigned>(lantern.r),
                 static_cast<unsigned>(lantern.g), static_cast<unsigned>(lantern.b), starts);
}

}  // extern "C"
