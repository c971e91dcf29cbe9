/*
 * Turns calls into JSON lines, gathers the lines in a buffer and hands them to the output file in
 * blocks of at least 64 KiB. Both Write overloads and WriteRecord go through Add, which calls
 * Flush once the buffer is full. The first error stays in failure_, after which blocks are dropped
 * and the writes return false. Open comes first and Close last, since Close writes what is left in
 * the buffer.
 */
#include "trace_writer.h"

#include "trace_json.h"

#include <cinttypes>
#include <cstdio>
#include <variant>

namespace sim {
namespace {

// Lines are gathered up to this size before one write.
constexpr std::size_t kWriteSize = 1 << 16;

// Addresses as hexadecimal texts: JSON numbers lose precision past 2^53 in most readers.
std::string AddressText(const void* address) {
    // "0x", up to 16 digits of a 64-bit address and the closing NUL take 19 characters.
    char text[24];
    std::snprintf(text, sizeof text, "0x%" PRIxPTR, reinterpret_cast<std::uintptr_t>(address));
    return text;
}

struct ArgumentJson {
    Json operator()(std::uint64_t value) const { return value; }
    Json operator()(std::int64_t value) const { return value; }
    Json operator()(float value) const { return value; }
    Json operator()(bool value) const { return value; }
    Json operator()(const void* value) const { return AddressText(value); }
    Json operator()(const karvo::Vec3& value) const {
        return Json{{"x", value.x}, {"y", value.y}, {"z", value.z}};
    }
};

}  // namespace

std::string TraceLine(const karvo::HostCall& call, const PickupNote* note) {
    Json arguments = Json::object();
    for (const karvo::NamedArgument& argument : karvo::Arguments(call)) {
        arguments[argument.name] = std::visit(ArgumentJson{}, argument.value);
    }
    Json line = Json::object();
    line["frame"] = call.frame;
    line["clock"] = call.clock;
    line["function"] = karvo::FunctionName(call);
    if (note != nullptr) {
        Json pickup = Json::object();
        pickup["slot"] = note->slot;
        pickup["model"] = note->model;
        pickup["glow"] = note->glow;
        if (!note->category.empty()) {
            pickup["category"] = note->category;
        }
        pickup["part"] = note->part;
        line["pickup"] = std::move(pickup);
    }
    line["arguments"] = std::move(arguments);
    return line.dump();
}

std::optional<std::string> TraceWriter::Open(const std::string& path) {
    pending_.reserve(kWriteSize);
    return out_.Open(path);
}

// Clears the buffer even after a failure, so a lost block is not tried again and the buffer does
// not keep growing.
bool TraceWriter::Flush() {
    if (!failure_) {
        failure_ = out_.Write(pending_.data(), pending_.size());
    }
    pending_.clear();
    return !failure_;
}

bool TraceWriter::Add(const std::string& line) {
    pending_ += line;
    pending_ += '\n';
    return pending_.size() < kWriteSize || Flush();
}

bool TraceWriter::Write(const std::vector<karvo::HostCall>& calls) {
    for (const karvo::HostCall& call : calls) {
        ++lines_;
        if (!Add(TraceLine(call))) {
            return false;
        }
    }
    return !failure_;
}

// Needs a notes entry for each call, index for index. A call without a pickup reaches the filter
// as slot -1 and model 0, and a call the filter drops is not counted in lines_.
bool TraceWriter::Write(const std::vector<karvo::HostCall>& calls,
                        const std::vector<std::optional<PickupNote>>& notes,
                        const TraceFilter& filter) {
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const PickupNote* note = notes[i] ? &*notes[i] : nullptr;
        if (!filter.Keeps(calls[i], note ? note->slot : -1, note ? note->model : 0)) {
            continue;
        }
        ++lines_;
        if (!Add(TraceLine(calls[i], note))) {
            return false;
        }
    }
    return !failure_;
}

bool TraceWriter::WriteRecord(const std::string& line) {
    return Add(line) && !failure_;
}

// A failed close counts like a failed write: either way the file is discarded.
std::optional<std::string> TraceWriter::Close() {
    if (Flush()) {
        failure_ = out_.Close();
    }
    if (failure_) {
        out_.Discard();
    }
    return failure_;
}

}  // namespace sim
