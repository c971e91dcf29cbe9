/*
 * Describes a run for its trace: StartRecord gives the scene, its pickups and the plug-in's glow
 * data as JSON text, and PickupNotes gives a note for each call that serves a pickup. Both take
 * the glow name and category from the same helpers, so a pickup is described alike in either
 * place. The glow state may be null; the helpers then fall back on the model's built-in kind or
 * leave the category empty. Scene pickups, placed objects and pickup indices must all follow the
 * same order.
 */
#include "trace_notes.h"

#include "call_attribution.h"
#include "trace_json.h"

#include "karvo_world.h"

#include <cinttypes>
#include <cstdio>

namespace sim {
namespace {

// Money and collectibles ignore `centred`. For all other kinds the flag alone decides, so a
// model's built-in kind does not override what the plug-in reports.
const char* GlowName(PickupKind kind, bool centred) {
    switch (kind) {
        case PickupKind::kMoney:
            return "money";
        case PickupKind::kCollectible:
            return "collectible";
        default:
            return centred ? "centred" : "coloured";
    }
}

// The plug-in's own list wins when there is a state; KindOfModel only stands in for it.
bool IsCentred(const ScenePickup& pickup, const PluginGlowState* state) {
    return state != nullptr ? state->IsCentred(pickup.model)
                            : KindOfModel(pickup.model) == PickupKind::kCentred;
}

// An empty result means that no category applies: there is no state to ask, or the pickup is money
// or a collectible. PickupJson then leaves the key out.
std::string Category(const ScenePickup& pickup, const PluginGlowState* state) {
    const PickupKind kind = KindOfModel(pickup.model);
    if (state == nullptr || kind == PickupKind::kMoney || kind == PickupKind::kCollectible) {
        return "";
    }
    return state->ColourOf(pickup.model).category;
}

Json VectorJson(const CVector& vector) {
    return Json::array({vector.x, vector.y, vector.z});
}

std::string AddressText(const void* address) {
    char text[24];
    // The longest 64-bit address takes 19 characters: "0x", 16 digits and the terminator. PRIxPTR
    // supplies the right conversion for the platform's pointer width.
    std::snprintf(text, sizeof text, "0x%" PRIxPTR, reinterpret_cast<std::uintptr_t>(address));
    return text;
}

// The keys are part of the trace's format and differ from the field names: centredIntensity, for
// one, appears as PickupCenteredCoronaIntensity. A field can be renamed freely, but a changed key
// affects whoever reads the trace.
Json SettingsJson(const GlowSettings& s) {
    return Json{{"Settings",
                 {{"DoBBoxCorona", s.doBBoxCorona},
                  {"DoMoneyGlowing", s.doMoneyGlowing},
                  {"DoCollectiblesGlowing", s.doCollectiblesGlowing},
                  {"DisableInCutscene", s.disableInCutscene},
                  {"EmitLight", s.emitLight},
                  {"RandomPickupsGlowing", s.randomPickupsGlowing}}},
                {"CoronaSettings",
                 {{"PickupCoronaIntensity", s.coronaIntensity},
                  {"PickupCenteredCoronaIntensity", s.centredIntensity},
                  {"PickupOuterCoronaIntensity", s.outerIntensity},
                  {"PickupInnerCoronaIntensity", s.innerIntensity},
                  {"MoneyCoronaType", s.moneyCoronaType},
                  {"CollectibleCoronaType", s.collectibleCoronaType},
                  {"CenteredCoronaType", s.centredCoronaType},
                  {"OtherCoronaType", s.otherCoronaType},
                  {"CoronaScale", s.coronaScale}}}};
}

Json ColoursJson(const PluginGlowState& state) {
    // Starting from an object makes an empty list come out as {} and not as null.
    Json colours = Json::object();
    for (const auto& [name, colour] : state.Categories()) {
        colours[name] = Json::array({colour.r, colour.g, colour.b, colour.a});
    }
    return colours;
}

Json ModelMapJson(const PluginGlowState& state) {
    Json models = Json::object();
    for (const auto& [model, category] : state.MappedModels()) {
        // JSON keys must be strings, so model 1240 becomes "1240".
        models[std::to_string(model)] = category;
    }
    return models;
}

Json PickupJson(const Scene& scene, const ScenePickup& pickup, const karvo::Object* object,
                const PluginGlowState* state) {
    Json entry = Json::object();
    entry["slot"] = pickup.slot;
    entry["flags"] = pickup.flags;
    entry["glowByte"] = pickup.glowByte;
    // Everything after this describes the object. A pickup without one gets only its slot, flags,
    // glow byte and a null object, and the `object` argument is not used.
    if (!pickup.hasObject) {
        entry["object"] = nullptr;
        return entry;
    }
    entry["object"] = AddressText(object);
    entry["model"] = pickup.model;
    entry["glow"] = GlowName(KindOfModel(pickup.model), IsCentred(pickup, state));
    const std::string category = Category(pickup, state);
    if (!category.empty()) {
        entry["category"] = category;
    }
    entry["position"] = VectorJson(pickup.position);
    entry["distance"] = DistanceFromCamera(scene, pickup);
    entry["objectState"] = pickup.objectState;
    entry["placing"] = pickup.hasMatrix ? "matrix" : "simple transform";
    const karvo::ModelInfo* info = karvo::Model(pickup.model);
    // The null test has to come first, as the box is read through the pointer. "none" means no
    // model info at all, "no box" means info without a bounding box.
    entry["modelInfo"] = info == nullptr ? "none" : info->boundingBox == nullptr ? "no box" : "box";
    return entry;
}

}  // namespace

std::string StartRecord(const Scene& scene, const PlacedWorld& placed,
                        const PluginGlowState* state) {
    Json record = Json::object();
    record["record"] = "start";
    record["camera"] = VectorJson(scene.camera);
    record["cutscene"] = scene.cutscene;
    // Without a state only "settings" is written, as null; the keys for colours, model colours and
    // centred models are absent, so a reader must not count on them.
    if (state != nullptr) {
        record["settings"] = SettingsJson(state->Settings());
        record["colours"] = ColoursJson(*state);
        record["modelColours"] = ModelMapJson(*state);
        record["centredModels"] = state->CentredModels();
    } else {
        record["settings"] = nullptr;  // the plug-in exports no settings of Orvalis's
    }
    Json pickups = Json::array();
    // placed.objects is read at the same index as the scene's pickups, so it needs an entry for
    // each of them, even for one without an object.
    for (std::size_t i = 0; i < scene.pickups.size(); ++i) {
        pickups.push_back(PickupJson(scene, scene.pickups[i], placed.objects[i], state));
    }
    record["pickups"] = std::move(pickups);
    return record.dump();
}

std::vector<std::optional<PickupNote>> PickupNotes(const std::vector<int>& pickups,
                                                   const std::vector<CallPart>& parts,
                                                   const Scene& scene,
                                                   const PluginGlowState* state) {
    // One entry for each call, in the same order; a call that serves no pickup keeps an empty one.
    // `parts` must be as long as `pickups`.
    std::vector<std::optional<PickupNote>> notes(pickups.size());
    int lastPickup = kNoPickup;
    PickupNote last{};
    for (std::size_t i = 0; i < pickups.size(); ++i) {
        if (pickups[i] == kNoPickup) {
            continue;
        }
        // One pickup's calls come together: its note is made once for them.
        if (pickups[i] != lastPickup) {
            const ScenePickup& pickup = scene.pickups[static_cast<std::size_t>(pickups[i])];
            last = PickupNote{pickup.slot, pickup.model,
                              GlowName(KindOfModel(pickup.model), IsCentred(pickup, state)),
                              Category(pickup, state), ""};
            lastPickup = pickups[i];
        }
        notes[i] = last;
        // The part differs from call to call, so it is set on the copy; the stored note keeps its
        // part empty.
        notes[i]->part = PartName(parts[i]);
    }
    return notes;
}

}  // namespace sim
