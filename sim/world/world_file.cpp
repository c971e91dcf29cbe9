/*
 * Reads a world file into a Scene and writes a Scene back as such a file. ReadWorldFile checks and
 * loads the bytes, ParseWorld parses them under ParseGuard, and SceneFromJson then takes the scene
 * from them field by field. The helpers throw Invalid at the first wrong field; ParseWorld catches
 * it, adds the file's name and returns the error without a scene, so a half-read world does not
 * get out. WorldFileText is the way back, and what it writes or leaves out has to agree with what
 * PickupOf and ModelOf demand or refuse.
 */
#include "world_file.h"

#include <orvalis/host_records.h>
#include "karvo_world.h"

#include "trace_json.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace sim {
namespace {

// Numbers are read as doubles, so that one beyond a float is named rather than overflowing,
// and are narrowed only after their range is checked.
using ReadJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                      std::int64_t, std::uint64_t, double>;

// Far more than a world of 620 pickups and every model the game holds takes; read before
// parsing, so that a huge file is refused before it costs memory and time.
constexpr std::size_t kLargestWorldBytes = 1024 * 1024;
// The five are the world, its models list, a model, its box and the box's "min"; a row of a
// pickup's matrix lies equally deep.
constexpr int kDeepestNesting = 32;  // a world needs 5 levels
// How far from the origin a position, box corner or matrix entry may lie: more than a game's
// map spans, and small enough that the game's sums and differences of them stay finite.
constexpr double kWorldReach = 100000.0;
constexpr double kDegreesPerTurn = 360.0;
constexpr const char* kDumpWorldHint =
    " (orvalis-sim --dump-world FILE writes the built-in world as a valid file to start from)";

// A field that is not as it must be: the text says which and why.
struct Invalid {
    // Begins with the place, such as "models[2] (model 346): ", but lacks the file's name, which
    // ParseWorld adds. The type is no std::exception, so the handlers tell it from the library's
    // own errors.
    std::string text;
};

const std::set<std::string> kTopFields = {"camera", "clockStartMs", "cutscene", "models",
                                          "pickups"};
const std::set<std::string> kModelFields = {"model", "box"};
const std::set<std::string> kBoxFields = {"min", "max"};
const std::set<std::string> kPickupFields = {"slot",     "object",  "flags",  "glowByte",   "model",
                                             "position", "heading", "matrix", "objectState"};
// The fields that need an object. Each must stand in kPickupFields as well, because PickupOf
// checks that set first and would call the name unknown.
const std::set<std::string> kObjectFields = {"model", "position", "heading", "matrix",
                                             "objectState"};
const std::set<std::string> kMatrixFields = {"row0", "row1", "row2"};

// A field's name as JSON writes it: a name from the file with a line break in it stays on
// the error's one line.
std::string Quoted(const std::string& field) {
    return ReadJson(field).dump();
}

std::string Shown(const ReadJson& value) {
    std::string text = value.dump();
    constexpr std::size_t kLongest = 40;
    return text.size() > kLongest ? text.substr(0, kLongest) + "..." : text;
}

// Refusing unknown fields catches a misspelt optional one: "glowbyte" would otherwise be passed
// over and leave glowByte at its default. The known names come out alphabetically, as the set
// sorts them.
void CheckFields(const ReadJson& object, const std::set<std::string>& known,
                 const std::string& where) {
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

// The pointer leads into the parsed document and is good only while that document lives. A field
// set to null counts as present, so the check of its type has to deal with it.
const ReadJson* Field(const ReadJson& object, const std::string& field) {
    const auto found = object.find(field);
    return found == object.end() ? nullptr : &*found;
}

const ReadJson& Required(const ReadJson& object, const std::string& field,
                         const std::string& where) {
    const ReadJson* value = Field(object, field);
    if (value == nullptr) {
        throw Invalid{where + Quoted(field) + " is missing"};
    }
    return *value;
}

// The number must be written as an integer: 3.0 is refused, since the parser holds it as floating
// point. Callers narrow the result, so the bounds they pass must fit the type they cast to.
long long WholeNumber(const ReadJson& value, long long least, long long most,
                      const std::string& field, const std::string& where) {
    const bool whole = value.is_number_integer();
    // Unsigned values are capped before the cast, which would turn 18446744073709551615 into -1.
    // Capped to 9223372036854775807, it still exceeds the limits used here and is refused. The 0
    // for a value that is not whole is only a filler, as the test below refuses it anyway.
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

double FiniteNumber(const ReadJson& value, const std::string& field, const std::string& where) {
    if (!value.is_number() || !std::isfinite(value.get<double>())) {
        throw Invalid{where + Quoted(field) + " must be a finite number, not " + Shown(value)};
    }
    return value.get<double>();
}

std::string ReachText() {
    return std::to_string(static_cast<long long>(kWorldReach));
}

// A coordinate (metres) or a matrix entry, within the world's reach.
float Coordinate(const ReadJson& value, const std::string& field, const std::string& where) {
    // The range is checked on the double, both ends included, because a value such as 1e300 does
    // not fit the float. Put as a negated range, the test would refuse a NaN too.
    const bool number = value.is_number();
    const double coordinate = number ? value.get<double>() : 0.0;
    if (!number || !(coordinate >= -kWorldReach && coordinate <= kWorldReach)) {
        throw Invalid{where + Quoted(field) + " must be a number from -" + ReachText() + " to " +
                      ReachText() + ", not " + Shown(value)};
    }
    return static_cast<float>(coordinate);
}

CVector Vector(const ReadJson& value, const std::string& field, const std::string& where) {
    if (!value.is_array() || value.size() != 3) {
        throw Invalid{where + Quoted(field) + " must be three numbers [x, y, z], not " +
                      Shown(value)};
    }
    return {Coordinate(value[0], field + "[0]", where), Coordinate(value[1], field + "[1]", where),
            Coordinate(value[2], field + "[2]", where)};
}

// Any finite heading, reduced to one turn before it becomes a float, so that the game's
// conversion to radians cannot overflow; a heading within a turn is kept as it is.
float Heading(const ReadJson& value, const std::string& where) {
    // fmod keeps the sign: 725 becomes 5 and -450 becomes -90.
    return static_cast<float>(std::fmod(FiniteNumber(value, "heading", where), kDegreesPerTurn));
}

bool Switch(const ReadJson& value, const std::string& field, const std::string& where) {
    if (!value.is_boolean()) {
        throw Invalid{where + Quoted(field) + " must be true or false, not " + Shown(value)};
    }
    return value.get<bool>();
}

// Has to run before fields are looked up: in a list, CheckFields would take the indices for field
// names, and Required would report a missing field instead of the wrong type.
void RequireObject(const ReadJson& value, const std::string& what, const std::string& where) {
    if (!value.is_object()) {
        throw Invalid{where + what + " must be an object {...}, not " + Shown(value)};
    }
}

SceneModel ModelOf(const ReadJson& entry, std::size_t index) {
    std::string where = "models[" + std::to_string(index) + "]: ";
    RequireObject(entry, "the model", where);
    SceneModel model;
    // Read before the check for unknown fields, so that every later error can name the model
    // beside its index.
    model.model = static_cast<std::uint16_t>(
        WholeNumber(Required(entry, "model", where), 0, 65535, "model", where));
    where = "models[" + std::to_string(index) + "] (model " + std::to_string(model.model) + "): ";
    CheckFields(entry, kModelFields, where);
    // The key is required even for a model info without a box: null says that there is none, while
    // leaving "box" out is an error.
    const ReadJson& box = Required(entry, "box", where);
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

SceneMatrix MatrixOf(const ReadJson& value, const std::string& where) {
    RequireObject(
        value, Quoted("matrix") + " ({\"row0\": [...], \"row1\": [...], \"row2\": [...]})", where);
    const std::string inside = where + "\"matrix\": ";
    CheckFields(value, kMatrixFields, inside);
    return {Vector(Required(value, "row0", inside), "row0", inside),
            Vector(Required(value, "row1", inside), "row1", inside),
            Vector(Required(value, "row2", inside), "row2", inside)};
}

// Reads what an object has besides its model. Where the optional fields are absent, ScenePickup's
// defaults stay: object state 0, no matrix and a heading of 0 degrees.
void ReadObject(const ReadJson& entry, ScenePickup& pickup, const std::string& where) {
    pickup.position = Vector(Required(entry, "position", where), "position", where);
    if (const ReadJson* state = Field(entry, "objectState")) {
        pickup.objectState = static_cast<std::int32_t>(
            WholeNumber(*state, std::numeric_limits<std::int32_t>::min(),
                        std::numeric_limits<std::int32_t>::max(), "objectState", where));
    }
    const ReadJson* heading = Field(entry, "heading");
    const ReadJson* matrix = Field(entry, "matrix");
    // hasMatrix decides which of the two counts, so if both were accepted the heading would be
    // lost without a word.
    if (heading != nullptr && matrix != nullptr) {
        throw Invalid{where + "give \"heading\" or \"matrix\", not both"};
    }
    if (heading != nullptr) {
        pickup.headingDegrees = Heading(*heading, where);
    }
    if (matrix != nullptr) {
        pickup.hasMatrix = true;
        pickup.matrix = MatrixOf(*matrix, where);
    }
}

ScenePickup PickupOf(const ReadJson& entry, std::size_t index) {
    std::string where = "pickups[" + std::to_string(index) + "]: ";
    RequireObject(entry, "the pickup", where);
    ScenePickup pickup;
    // Without "slot" a pickup takes its index, which is in range because SceneFromJson has checked
    // the list's length. It can still clash with a given slot: if pickups[0] says 1, a pickups[1]
    // without a slot is refused as a duplicate.
    pickup.slot = static_cast<int>(index);
    if (const ReadJson* slot = Field(entry, "slot")) {
        pickup.slot = static_cast<int>(
            WholeNumber(*slot, 0, orvalis::host_offsets::kPickupCount - 1, "slot", where));
    }
    const ReadJson* object = Field(entry, "object");
    if (object != nullptr) {
        pickup.hasObject = Switch(*object, "object", where);
    }
    where = "pickups[" + std::to_string(index) + "] (slot " + std::to_string(pickup.slot);
    if (pickup.hasObject) {
        const ReadJson* model = Field(entry, "model");
        // The model is not validated yet, so it joins the place only if it is a possible id;
        // otherwise WholeNumber reports it further down.
        if (model != nullptr && model->is_number_unsigned() &&
            model->get<std::uint64_t>() < 65536) {
            where += ", model " + std::to_string(model->get<std::uint64_t>());
        }
    }
    where += "): ";
    CheckFields(entry, kPickupFields, where);
    if (const ReadJson* flags = Field(entry, "flags")) {
        pickup.flags = static_cast<std::uint8_t>(WholeNumber(*flags, 0, 255, "flags", where));
    }
    if (const ReadJson* glowByte = Field(entry, "glowByte")) {
        pickup.glowByte =
            static_cast<std::uint8_t>(WholeNumber(*glowByte, 0, 255, "glowByte", where));
    }
    // Such a slot keeps the default model 0 and position. The object's fields are refused rather
    // than ignored, as they contradict the switch.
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

// A missing list reads as an empty one, which is static because a reference to it is returned.
// This serves "models"; for "pickups" SceneFromJson first checks that the field is there.
const ReadJson& ArrayField(const ReadJson& top, const std::string& field) {
    static const ReadJson kEmpty = ReadJson::array();
    const ReadJson* value = Field(top, field);
    if (value == nullptr) {
        return kEmpty;
    }
    if (!value->is_array()) {
        throw Invalid{Quoted(field) + " must be a list [...], not " + Shown(*value)};
    }
    return *value;
}

Scene SceneFromJson(const ReadJson& top) {
    RequireObject(top, "the world", "");
    CheckFields(top, kTopFields, "");
    Scene scene;
    scene.camera = Vector(Required(top, "camera", ""), "camera", "");
    if (const ReadJson* clock = Field(top, "clockStartMs")) {
        scene.clockStartMs = static_cast<std::uint32_t>(
            WholeNumber(*clock, 0, std::numeric_limits<std::uint32_t>::max(), "clockStartMs", ""));
    }
    if (const ReadJson* cutscene = Field(top, "cutscene")) {
        scene.cutscene = Switch(*cutscene, "cutscene", "");
    }
    const ReadJson& models = ArrayField(top, "models");
    if (models.size() > static_cast<std::size_t>(karvo::kMaxModelInfos)) {
        throw Invalid{"\"models\" lists " + std::to_string(models.size()) +
                      " models; the game holds at most " + std::to_string(karvo::kMaxModelInfos)};
    }
    std::map<std::uint16_t, std::size_t> modelAt;
    for (std::size_t i = 0; i < models.size(); ++i) {
        scene.models.push_back(ModelOf(models[i], i));
        // emplace leaves an existing entry alone and returns it, so the error can name both
        // places: the repeat by i and the earlier one by first->second.
        const auto [first, added] = modelAt.emplace(scene.models.back().model, i);
        if (!added) {
            throw Invalid{"models[" + std::to_string(i) + "]: model " +
                          std::to_string(scene.models.back().model) +
                          " is listed already, in models[" + std::to_string(first->second) + "]"};
        }
    }
    if (Field(top, "pickups") == nullptr) {
        throw Invalid{"\"pickups\" is missing"};
    }
    const ReadJson& pickups = ArrayField(top, "pickups");
    if (pickups.size() > static_cast<std::size_t>(orvalis::host_offsets::kPickupCount)) {
        throw Invalid{"\"pickups\" lists " + std::to_string(pickups.size()) +
                      " pickups; the game's table holds " +
                      std::to_string(orvalis::host_offsets::kPickupCount) + " (slots 0 to " +
                      std::to_string(orvalis::host_offsets::kPickupCount - 1) + ")"};
    }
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

// Json holds floats, so 0.1f is written as 0.1; as a double it would come out as
// 0.10000000149011612.
Json VectorJson(const CVector& vector) {
    return Json::array({vector.x, vector.y, vector.z});
}

Json ModelJson(const SceneModel& model) {
    Json entry = Json::object();
    entry["model"] = model.model;
    entry["box"] =
        model.hasBox ? Json{{"min", VectorJson(model.box.min)}, {"max", VectorJson(model.box.max)}}
                     : Json(nullptr);
    return entry;
}

Json PickupJson(const ScenePickup& pickup) {
    Json entry = Json::object();
    entry["slot"] = pickup.slot;
    // Written only when false, since PickupOf takes a missing "object" for true.
    if (!pickup.hasObject) {
        entry["object"] = false;
    }
    entry["flags"] = pickup.flags;
    entry["glowByte"] = pickup.glowByte;
    // PickupOf refuses the object's fields beside "object": false, so they must not be written
    // even with default values.
    if (!pickup.hasObject) {
        return entry;
    }
    entry["model"] = pickup.model;
    entry["position"] = VectorJson(pickup.position);
    entry["objectState"] = pickup.objectState;
    if (pickup.hasMatrix) {
        entry["matrix"] = Json{{"row0", VectorJson(pickup.matrix.row0)},
                               {"row1", VectorJson(pickup.matrix.row1)},
                               {"row2", VectorJson(pickup.matrix.row2)}};
    } else {
        entry["heading"] = pickup.headingDegrees;
    }
    return entry;
}

// Puts each entry on a line of its own in compact form. The comma goes between entries only, as
// JSON allows none after the last.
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

// Refuses, while the parser reads, a nesting deeper than a world has (before it costs stack)
// and a key given twice in one object (a JSON reader would silently keep only one).
class ParseGuard {
public:
    // depth counts the containers already open: the outermost starts at 0, and the 33rd one inside
    // another, at depth 32, is refused. Returning true keeps the value just read.
    bool operator()(int depth, nlohmann::detail::parse_event_t event, ReadJson& parsed) {
        using Event = nlohmann::detail::parse_event_t;
        if ((event == Event::object_start || event == Event::array_start) &&
            depth >= kDeepestNesting) {
            throw Invalid{"lists and objects nest deeper than " + std::to_string(kDeepestNesting) +
                          " levels; a world needs 5"};
        }
        // Each object gets its own set and drops it at its end, so a key may recur in neighbouring
        // or nested objects, as "model" does in each pickup. Lists have no keys and need no set.
        if (event == Event::object_start) {
            keys_.emplace_back();
        } else if (event == Event::object_end && !keys_.empty()) {
            keys_.pop_back();
        } else if (event == Event::key && !keys_.empty()) {
            const std::string key = parsed.get<std::string>();
            if (!keys_.back().insert(key).second) {
                throw Invalid{"the field " + Quoted(key) +
                              " is given twice in one object; give each field once"};
            }
        }
        return true;
    }

private:
    std::vector<std::set<std::string>> keys_;  // the keys of each object being read
};

// The library's text begins with its own error number in brackets: leave that out.
std::string WithoutErrorNumber(const std::string& what) {
    const auto bracket = what.find("] ");
    return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

// UTF-16 text, as an editor's "Unicode" saves it: a byte-order mark or a NUL in the first
// character.
bool LooksLikeUtf16(const std::string& text) {
    if (text.size() < 2) {
        return false;
    }
    const auto first = static_cast<unsigned char>(text[0]);
    const auto second = static_cast<unsigned char>(text[1]);
    // A world starts with an ASCII character, which has one zero byte in UTF-16: "{" is 7B 00 or
    // 00 7B, depending on the byte order.
    return (first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF) || first == 0 ||
           second == 0;
}

WorldFileRead Failed(std::string error) {
    return {std::nullopt, std::move(error) + kDumpWorldHint};
}

WorldFileRead TooLarge(const std::string& name) {
    return Failed(name + ": the file is larger than a world can be (" +
                  std::to_string(kLargestWorldBytes / 1024) + " KiB)");
}

}  // namespace

WorldFileRead ParseWorld(const std::string& text, const std::string& name) {
    if (LooksLikeUtf16(text)) {
        return Failed(name + ": the file is UTF-16 text (saved as \"Unicode\"); save it as UTF-8");
    }
    // ReadWorldFile hands over up to 1048577 bytes, one more than the limit, and leaves it to this
    // check to refuse them.
    if (text.size() > kLargestWorldBytes) {
        return TooLarge(name);
    }
    ReadJson top;
    try {
        ParseGuard guard;
        // The parser copies its callback; std::ref makes the copies share the one stack of keys in
        // guard.
        top = ReadJson::parse(text, std::ref(guard));
    } catch (const Invalid& invalid) {
        return Failed(name + ": " + invalid.text);
    } catch (const ReadJson::exception& error) {
        return Failed(name + ": not a JSON document: " + WithoutErrorNumber(error.what()));
    }
    WorldFileRead read;
    try {
        read.scene = SceneFromJson(top);
    } catch (const Invalid& invalid) {
        return Failed(name + ": " + invalid.text);
    }
    return read;
}

WorldFileRead ReadWorldFile(const std::string& path) {
    // O_NONBLOCK keeps open from waiting for a writer when the path is a pipe, which the check for
    // a regular file then refuses. That check uses the descriptor, so it concerns the very file
    // that is read.
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        return Failed("cannot read the world " + path + ": " + std::strerror(errno));
    }
    struct stat status {};
    std::string text;
    std::string why;
    if (fstat(descriptor, &status) != 0) {
        why = std::strerror(errno);
    } else if (S_ISDIR(status.st_mode)) {
        why = "it is a folder, not a world file";
    } else if (!S_ISREG(status.st_mode)) {
        why = "it is not a regular file";
    } else if (static_cast<std::uintmax_t>(status.st_size) > kLargestWorldBytes) {
        // This branch returns at once and so closes the descriptor itself; the others go on to the
        // close below.
        close(descriptor);
        return TooLarge(path);
    } else {
        // One byte beyond the largest world tells a file that grew since fstat.
        text.resize(kLargestWorldBytes + 1);
        std::size_t length = 0;
        // read may give fewer bytes than asked for, so it is repeated until the buffer is full or
        // it returns 0 at the end of the file. A call interrupted by a signal is tried again.
        while (length < text.size()) {
            const ssize_t got = read(descriptor, text.data() + length, text.size() - length);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                why = std::strerror(errno);
            }
            if (got <= 0) {
                break;
            }
            length += static_cast<std::size_t>(got);
        }
        text.resize(length);
    }
    close(descriptor);
    if (!why.empty()) {
        return Failed("cannot read the world " + path + ": " + why);
    }
    return ParseWorld(text, path);
}

// The outer layout is put together by hand, because dump would put the whole world on one line or,
// indented, each coordinate on its own. Only numbers, switches and fixed names are written, so
// nothing needs escaping.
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
