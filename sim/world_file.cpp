/*
 * Converts between the JSON text of a world and a Scene, in both directions. Reading goes from
 * file to text to parsed document, then through one function per kind of entry, which checks each
 * value before it is stored in the scene. The first bad field throws Invalid, which ParseWorld
 * catches and turns into the error line. Writing builds the same fields back into text, so the two
 * halves have to change together: a field that is written but not listed among the known ones
 * would make a dump unreadable.
 */
#include "world_file.h"

#include "host/host_locations.h"
#include "karvo_world.h"

#include "trace_json.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>

namespace sim {
namespace {

// A field that is not as it must be: the text says which and why.
struct Invalid {
    // Starts with the place in the document, such as models[0], but without the file's name, which
    // ParseWorld puts in front. A full error reads: w.json: models[0] (model 400): "box" is
    // missing.
    std::string text;
};

const std::set<std::string> kTopFields = {"camera", "clockStartMs", "cutscene", "models",
                                          "pickups"};
const std::set<std::string> kModelFields = {"model", "box"};
const std::set<std::string> kBoxFields = {"min", "max"};
const std::set<std::string> kPickupFields = {"slot",     "object",  "flags",  "glowByte",   "model",
                                             "position", "heading", "matrix", "objectState"};
// The part of kPickupFields that makes sense only with an object; PickupOf refuses these when
// "object" is false. A new object field has to go into both sets.
const std::set<std::string> kObjectFields = {"model", "position", "heading", "matrix",
                                             "objectState"};
const std::set<std::string> kMatrixFields = {"row0", "row1", "row2"};

std::string Quoted(const std::string& field) {
    return "\"" + field + "\"";
}

// Keeps an error short when the wrong value is a whole list or object: text over 40 bytes is cut
// there and gets "..." after it.
std::string Shown(const Json& value) {
    std::string text = value.dump();
    constexpr std::size_t kLongest = 40;
    return text.size() > kLongest ? text.substr(0, kLongest) + "..." : text;
}

// A misspelt optional field would otherwise go unnoticed and leave its default in place. The set
// is sorted, so the message lists the names alphabetically: for a box, "known: max, min". The
// `where` text here and in the functions below is a ready prefix, either empty or ending in ": ".
void CheckFields(const Json& object, const std::set<std::string>& known, const std::string& where) {
    for (const auto& [field, value] : object.items()) {
        if (known.count(field) == 0) {
            std::string list;
            for (const std::string& name : known) {
                list += (list.empty() ? "" : ", ") + name;
            }
            throw Invalid{where + "unknown field " + Quoted(field) + " (known: " + list + ")"};
        }
    }
}

// Null means the field is absent. A field that is present with the JSON value null still gives a
// pointer, and ModelOf relies on that difference for "box". The pointer leads into the document
// and lasts no longer than it does.
const Json* Field(const Json& object, const std::string& field) {
    const auto found = object.find(field);
    return found == object.end() ? nullptr : &*found;
}

const Json& Required(const Json& object, const std::string& field, const std::string& where) {
    const Json* value = Field(object, field);
    if (value == nullptr) {
        throw Invalid{where + Quoted(field) + " is missing"};
    }
    return *value;
}

long long WholeNumber(const Json& value, long long least, long long most, const std::string& field,
                      const std::string& where) {
    // The library counts signed and unsigned integers here but not floats, so 3.0 is refused
    // although its value is whole.
    const bool whole = value.is_number_integer();
    const long long number =
        !whole ? 0
        : value.is_number_unsigned()
            ? static_cast<long long>(std::min<std::uint64_t>(
                  value.get<std::uint64_t>(),
                  static_cast<std::uint64_t>(std::numeric_limits<long long>::max())))
            : value.get<long long>();
    if (!whole || number < least || number > most) {
        throw Invalid{where + Quoted(field) + " must be a whole number from " +
                      std::to_string(least) + " to " + std::to_string(most) + ", not " +
                      Shown(value)};
    }
    return number;
}

// The finiteness test is made on the converted float, the very value that is returned, and not on
// the number as written.
float Number(const Json& value, const std::string& field, const std::string& where) {
    if (!value.is_number() || !std::isfinite(value.get<float>())) {
        throw Invalid{where + Quoted(field) + " must be a finite number, not " + Shown(value)};
    }
    return value.get<float>();
}

// The element's index becomes part of the field name, so a bad second number of a position is
// reported as "position[1]".
CVector Vector(const Json& value, const std::string& field, const std::string& where) {
    if (!value.is_array() || value.size() != 3) {
        throw Invalid{where + Quoted(field) + " must be three numbers [x, y, z], not " +
                      Shown(value)};
    }
    return {Number(value[0], field + "[0]", where), Number(value[1], field + "[1]", where),
            Number(value[2], field + "[2]", where)};
}

bool Switch(const Json& value, const std::string& field, const std::string& where) {
    if (!value.is_boolean()) {
        throw Invalid{where + Quoted(field) + " must be true or false, not " + Shown(value)};
    }
    return value.get<bool>();
}

void RequireObject(const Json& value, const std::string& what, const std::string& where) {
    if (!value.is_object()) {
        throw Invalid{where + what + " must be an object {...}, not " + Shown(value)};
    }
}

SceneModel ModelOf(const Json& entry, std::size_t index) {
    std::string where = "models[" + std::to_string(index) + "]: ";
    RequireObject(entry, "the model", where);
    SceneModel model;
    // The model number is read before the other checks so that their messages can name it: the
    // prefix grows from "models[2]: " to "models[2] (model 400): ".
    model.model = static_cast<std::uint16_t>(
        WholeNumber(Required(entry, "model", where), 0, 65535, "model", where));
    where = "models[" + std::to_string(index) + "] (model " + std::to_string(model.model) + "): ";
    CheckFields(entry, kModelFields, where);
    // A model without a box has to say so with null; leaving the field out is an error.
    const Json& box = Required(entry, "box", where);
    if (box.is_null()) {
        model.hasBox = false;
        return model;
    }
    RequireObject(box, Quoted("box") + " (or null for a model info without one)", where);
    CheckFields(box, kBoxFields, where + "\"box\": ");
    model.box.min = Vector(Required(box, "min", where + "\"box\": "), "min", where + "\"box\": ");
    model.box.max = Vector(Required(box, "max", where + "\"box\": "), "max", where + "\"box\": ");
    return model;
}

// Only the three rows are accepted. The place of the object comes from "position", which is
// required with a matrix too.
SceneMatrix MatrixOf(const Json& value, const std::string& where) {
    RequireObject(
        value, Quoted("matrix") + " ({\"row0\": [...], \"row1\": [...], \"row2\": [...]})", where);
    const std::string inside = where + "\"matrix\": ";
    CheckFields(value, kMatrixFields, inside);
    return {Vector(Required(value, "row0", inside), "row0", inside),
            Vector(Required(value, "row1", inside), "row1", inside),
            Vector(Required(value, "row2", inside), "row2", inside)};
}

// Fields left out keep the defaults of ScenePickup. Heading and matrix both give the orientation,
// so having the two at once is refused before either is parsed; having neither is allowed.
void ReadObject(const Json& entry, ScenePickup& pickup, const std::string& where) {
    pickup.position = Vector(Required(entry, "position", where), "position", where);
    if (const Json* state = Field(entry, "objectState")) {
        pickup.objectState = static_cast<std::int32_t>(
            WholeNumber(*state, std::numeric_limits<std::int32_t>::min(),
                        std::numeric_limits<std::int32_t>::max(), "objectState", where));
    }
    const Json* heading = Field(entry, "heading");
    const Json* matrix = Field(entry, "matrix");
    if (heading != nullptr && matrix != nullptr) {
        throw Invalid{where + "give \"heading\" or \"matrix\", not both"};
    }
    if (heading != nullptr) {
        pickup.headingDegrees = Number(*heading, "heading", where);
    }
    if (matrix != nullptr) {
        pickup.hasMatrix = true;
        pickup.matrix = MatrixOf(*matrix, where);
    }
}

ScenePickup PickupOf(const Json& entry, std::size_t index) {
    std::string where = "pickups[" + std::to_string(index) + "]: ";
    RequireObject(entry, "the pickup", where);
    ScenePickup pickup;
    // A pickup without "slot" takes its place in the list as its slot. The index is checked
    // against the table only in that case, so an entry far down a long list can still name a valid
    // slot itself.
    pickup.slot = static_cast<int>(index);
    if (const Json* slot = Field(entry, "slot")) {
        pickup.slot = static_cast<int>(
            WholeNumber(*slot, 0, host_locations::kPickupCount - 1, "slot", where));
    } else if (index >= static_cast<std::size_t>(host_locations::kPickupCount)) {
        throw Invalid{where + "the game's table has slots 0 to " +
                      std::to_string(host_locations::kPickupCount - 1) +
                      ": give this pickup a \"slot\" of its own"};
    }
    // PickupJson writes this field only when it is false, so the default in ScenePickup has to
    // stay true for a dump to read back.
    const Json* object = Field(entry, "object");
    if (object != nullptr) {
        pickup.hasObject = Switch(*object, "object", where);
    }
    where = "pickups[" + std::to_string(index) + "] (slot " + std::to_string(pickup.slot);
    if (pickup.hasObject) {
        // This is only a look ahead for the error prefix. An unsuitable model number is left out
        // of the prefix here and reported by the full check further down.
        const Json* model = Field(entry, "model");
        if (model != nullptr && model->is_number_unsigned() &&
            model->get<std::uint64_t>() < 65536) {
            where += ", model " + std::to_string(model->get<std::uint64_t>());
        }
    }
    where += "): ";
    // Runs after the slot and model are known, so that an unknown field is reported with both.
    CheckFields(entry, kPickupFields, where);
    if (const Json* flags = Field(entry, "flags")) {
        pickup.flags = static_cast<std::uint8_t>(WholeNumber(*flags, 0, 255, "flags", where));
    }
    if (const Json* glowByte = Field(entry, "glowByte")) {
        pickup.glowByte =
            static_cast<std::uint8_t>(WholeNumber(*glowByte, 0, 255, "glowByte", where));
    }
    // Object fields are refused here instead of being ignored. The set's order decides which is
    // named: with "model" and "heading" both present, the message names "heading".
    if (!pickup.hasObject) {
        for (const std::string& field : kObjectFields) {
            if (Field(entry, field) != nullptr) {
                throw Invalid{where + Quoted(field) + " belongs to an object, and " +
                              "\"object\": false says there is none"};
            }
        }
        return pickup;
    }
    pickup.model = static_cast<std::uint16_t>(
        WholeNumber(Required(entry, "model", where), 0, 65535, "model", where));
    ReadObject(entry, pickup, where);
    return pickup;
}

const Json& ArrayField(const Json& top, const std::string& field) {
    // Static because a reference to it is returned and has to outlive the call.
    static const Json kEmpty = Json::array();
    const Json* value = Field(top, field);
    if (value == nullptr) {
        return kEmpty;
    }
    if (!value->is_array()) {
        throw Invalid{Quoted(field) + " must be a list [...], not " + Shown(*value)};
    }
    return *value;
}

Scene SceneFromJson(const Json& top) {
    RequireObject(top, "the world", "");
    CheckFields(top, kTopFields, "");
    Scene scene;
    scene.camera = Vector(Required(top, "camera", ""), "camera", "");
    if (const Json* clock = Field(top, "clockStartMs")) {
        scene.clockStartMs = static_cast<std::uint32_t>(
            WholeNumber(*clock, 0, std::numeric_limits<std::uint32_t>::max(), "clockStartMs", ""));
    }
    if (const Json* cutscene = Field(top, "cutscene")) {
        scene.cutscene = Switch(*cutscene, "cutscene", "");
    }
    const Json& models = ArrayField(top, "models");
    // Counted before any entry is parsed, so that too long a list is refused here and not halfway
    // through PlaceWorld.
    if (models.size() > static_cast<std::size_t>(karvo::kMaxModelInfos)) {
        throw Invalid{"\"models\" lists " + std::to_string(models.size()) +
                      " models; the game holds at most " + std::to_string(karvo::kMaxModelInfos)};
    }
    std::map<std::uint16_t, std::size_t> modelAt;
    for (std::size_t i = 0; i < models.size(); ++i) {
        scene.models.push_back(ModelOf(models[i], i));
        // When the key is present already, emplace changes nothing and returns the earlier entry,
        // whose index the message then gives.
        const auto [first, added] = modelAt.emplace(scene.models.back().model, i);
        if (!added) {
            throw Invalid{"models[" + std::to_string(i) + "]: model " +
                          std::to_string(scene.models.back().model) +
                          " is listed already, in models[" + std::to_string(first->second) + "]"};
        }
    }
    // ArrayField treats an absent list as empty, which suits "models". "pickups" has to be there,
    // even if only as [], so its absence is caught first.
    if (Field(top, "pickups") == nullptr) {
        throw Invalid{"\"pickups\" is missing"};
    }
    const Json& pickups = ArrayField(top, "pickups");
    // Catches clashes between given and default slots too: if pickups[0] names slot 1 and
    // pickups[1] names none, both end up in slot 1 and the second is refused.
    std::map<int, std::size_t> slotAt;
    for (std::size_t i = 0; i < pickups.size(); ++i) {
        scene.pickups.push_back(PickupOf(pickups[i], i));
        const auto [first, added] = slotAt.emplace(scene.pickups.back().slot, i);
        if (!added) {
            throw Invalid{"pickups[" + std::to_string(i) + "]: slot " +
                          std::to_string(scene.pickups.back().slot) +
                          " is taken already, by pickups[" + std::to_string(first->second) + "]"};
        }
    }
    return scene;
}

Json VectorJson(const CVector& vector) {
    return Json::array({vector.x, vector.y, vector.z});
}

Json ModelJson(const SceneModel& model) {
    Json entry = Json::object();
    entry["model"] = model.model;
    // Null is written out because ModelOf insists on the field. In the braces each inner pair
    // begins with a string, which makes the library build an object and not an array.
    entry["box"] =
        model.hasBox ? Json{{"min", VectorJson(model.box.min)}, {"max", VectorJson(model.box.max)}}
                     : Json(nullptr);
    return entry;
}

Json PickupJson(const ScenePickup& pickup) {
    Json entry = Json::object();
    entry["slot"] = pickup.slot;
    if (!pickup.hasObject) {
        entry["object"] = false;
    }
    entry["flags"] = pickup.flags;
    entry["glowByte"] = pickup.glowByte;
    // Stops here because PickupOf refuses a model, position or other object field next to
    // "object": false.
    if (!pickup.hasObject) {
        return entry;
    }
    entry["model"] = pickup.model;
    entry["position"] = VectorJson(pickup.position);
    entry["objectState"] = pickup.objectState;
    // Writes one of the two, as ReadObject accepts no more than one.
    if (pickup.hasMatrix) {
        entry["matrix"] = Json{{"row0", VectorJson(pickup.matrix.row0)},
                               {"row1", VectorJson(pickup.matrix.row1)},
                               {"row2", VectorJson(pickup.matrix.row2)}};
    } else {
        entry["heading"] = pickup.headingDegrees;
    }
    return entry;
}

// Calling dump() without an indent keeps each item on one line. A comma follows every item but the
// last, since JSON allows no trailing one, and the closing bracket is indented to match the field
// names in WorldFileText.
template <typename Item, typename ToJson>
std::string ListText(const std::vector<Item>& items, ToJson toJson) {
    if (items.empty()) {
        return "[]";
    }
    std::string text = "[\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += "    " + toJson(items[i]).dump() + (i + 1 < items.size() ? ",\n" : "\n");
    }
    return text + "  ]";
}

}  // namespace

WorldFileRead ParseWorld(const std::string& text, const std::string& name) {
    WorldFileRead read;
    Json top;
    try {
        top = Json::parse(text);
    } catch (const Json::parse_error& error) {
        // The library's text begins with its own error number in brackets: leave that out.
        const std::string what = error.what();
        const auto bracket = what.find("] ");
        // If the text has no such bracket, all of it is kept.
        read.error = name + ": not a JSON document: " +
                     (bracket == std::string::npos ? what : what.substr(bracket + 2));
        return read;
    }
    try {
        // The scene is set only once the whole document has passed, so a failed read leaves it
        // empty and a caller never gets half a world.
        read.scene = SceneFromJson(top);
    } catch (const Invalid& invalid) {
        read.error = name + ": " + invalid.text;
    }
    return read;
}

WorldFileRead ReadWorldFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return {std::nullopt, "cannot read the world " + path + ": no such file or not readable"};
    }
    // An empty file opens normally and gives empty text, which ParseWorld then reports as not
    // being a JSON document.
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) {
        return {std::nullopt, "cannot read the world " + path};
    }
    return ParseWorld(text, path);
}

// The outer object is put together by hand to get one line per entry, so its commas are kept by
// hand too: each field but the last ends in one. A new top field needs a line here, a name in
// kTopFields and its reading in SceneFromJson.
std::string WorldFileText(const Scene& scene) {
    std::string text = "{\n";
    text += "  \"camera\": " + VectorJson(scene.camera).dump() + ",\n";
    text += "  \"clockStartMs\": " + std::to_string(scene.clockStartMs) + ",\n";
    text += std::string("  \"cutscene\": ") + (scene.cutscene ? "true" : "false") + ",\n";
    text += "  \"models\": " + ListText(scene.models, ModelJson) + ",\n";
    text += "  \"pickups\": " + ListText(scene.pickups, PickupJson) + "\n";
    return text + "}\n";
}

}  // namespace sim
