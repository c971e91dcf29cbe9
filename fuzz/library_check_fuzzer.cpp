// The simulator's look at a plug-in file before dlopen, over any bytes: it must never
// crash, and it reads only within the file whatever the headers claim.
//
// Input: the bytes of the file.
#include "fuzz_check.h"
#include "library_check.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

using fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto read = [data, size](std::uint64_t offset, void* into, std::size_t length) {
        Require(offset <= size && length <= size - offset, "every read lies within the file");
        std::memcpy(into, data + offset, length);
        return true;
    };
    const auto why = sim::CheckLibraryBytes(size, read);
    Require(!why || !why->empty(), "a refusal says why");
    return 0;
}
