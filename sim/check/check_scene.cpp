/*
 * Places four pickups, runs one frame and reads the intensities and types back from the corona
 * calls that the game received. RunCheckScene first places the world, since the object addresses
 * decide the corona ids and can shift the clock. It then lets CallAttribution tell which pickup a
 * call belongs to and sorts the values by owner and id.
 */
#include "check_scene.h"

#include "call_attribution.h"
#include "default_world.h"
#include "world_setup.h"

#include "karvo_calls.h"
#include "karvo_world.h"

#include <orvalis/host_models.h>

namespace sim {
namespace {

constexpr std::uint16_t kShotgunModel = 349;
constexpr std::uint16_t kHealthModel = 1240;  // one steady centred corona

constexpr Box kLongGunBox{{-0.55f, -0.04f, -0.1f}, {0.55f, 0.04f, 0.1f}};
constexpr Box kSmallBox{{-0.2f, -0.2f, -0.2f}, {0.2f, 0.2f, 0.2f}};

// The blink step lasts 512 ms; at step 5 the outer corona is lit and the inner one, a step
// behind, is lit too. The moment is in the middle of the step.
constexpr std::uint32_t kBothLitMoment = 5 * 512 + 256;

// Added to a pickup's address, these give the ids under which the inner and the centred corona are
// looked for; the outer one has the bare address.
constexpr unsigned long long kInnerOffset = 1;
constexpr unsigned long long kCentredOffset = 9;

// The values index placed.objects and are compared with the owners, so their order must stay that
// of kScene.
enum ScenePickup { kColouredPickup, kCentredPickup, kMoneyPickup, kCollectiblePickup };

const WorldPickup kScene[] = {
    Pickup(kShotgunModel, PickupKind::kColoured, 4.0f, 0.0f, kLongGunBox),
    Pickup(kHealthModel, PickupKind::kCentred, -4.0f, 0.0f, kSmallBox),
    Pickup(orvalis::host_models::kMoney, PickupKind::kMoney, 0.0f, 4.0f, kSmallBox),
    Pickup(orvalis::host_models::kCollectible, PickupKind::kCollectible, 0.0f, -4.0f, kSmallBox),
};
constexpr World kSceneWorld{{0.0f, 0.0f, 2.0f}, 1.0f, kScene};

}  // namespace

SceneCoronas RunCheckScene(bool randomPhases) {
    SceneCoronas seen;
    const PlacedWorld placed = PlaceWorld(kSceneWorld);
    if (!placed.error.empty()) {
        seen.error = placed.error;
        return seen;
    }
    const auto address = [&](int pickup) {
        return static_cast<unsigned long long>(
            reinterpret_cast<std::uintptr_t>(placed.objects[static_cast<std::size_t>(pickup)]));
    };
    // The outer corona's id, and with random phases also the shift taken off the clock. The cast
    // and the subtraction may wrap; unsigned arithmetic allows it, and adding the same address
    // back gives 2816 again.
    const unsigned long long coloured = address(kColouredPickup);
    // With random phases each pickup's cycle is shifted by its object's address.
    const std::uint32_t moment =
        kBothLitMoment - (randomPhases ? static_cast<std::uint32_t>(coloured) : 0u);
    // Clearing first leaves only this frame's calls; the copy is taken before the second clearing
    // empties the record.
    karvo::ClearCalls();
    karvo::SetClock(moment);
    karvo::RunFrame();
    const std::vector<karvo::HostCall> calls = karvo::Calls();
    karvo::ClearCalls();

    const std::vector<int> owners = CallAttribution(placed.objects).Attribute(calls);
    std::optional<std::uint8_t> faintRow;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const auto* corona = std::get_if<karvo::RegisterCoronaCall>(&calls[i].details);
        if (corona == nullptr) {
            continue;
        }
        switch (owners[i]) {
            case kColouredPickup:
                if (corona->id == coloured) {
                    seen.outerIntensity = corona->intensity;
                    seen.otherType = corona->coronaType;
                } else if (corona->id == coloured + kInnerOffset) {
                    seen.innerIntensity = corona->intensity;
                } else {
                    // Held aside: it serves as pulse intensity only if neither money nor
                    // collectible gave one.
                    faintRow = corona->intensity;
                }
                break;
            case kCentredPickup:
                if (corona->id == address(kCentredPickup) + kCentredOffset) {
                    seen.centredIntensity = corona->intensity;
                    seen.centredType = corona->coronaType;
                }
                break;
            case kMoneyPickup:
                seen.pulseIntensity = corona->intensity;
                seen.moneyType = corona->coronaType;
                break;
            case kCollectiblePickup:
                // Money's intensity wins in either order: its case overwrites, this one fills a
                // gap.
                seen.pulseIntensity = seen.pulseIntensity.value_or(corona->intensity);
                seen.collectibleType = corona->coronaType;
                break;
            default:
                break;
        }
    }
    seen.pulseIntensity = seen.pulseIntensity ? seen.pulseIntensity : faintRow;
    return seen;
}

}  // namespace sim
