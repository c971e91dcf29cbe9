// Looks at a library before the dynamic linker maps it: a file cut short or built for
// another machine would otherwise end the process inside dlopen, or fail with a
// misleading message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace sim {

// The machine this simulator runs on, as a library's ELF header names it.
const char* OwnMachineName();

// Reads `size` bytes at `offset` into `into`; false when they are not all there.
using ByteReader = std::function<bool(std::uint64_t offset, void* into, std::size_t size)>;

// Null when the bytes are an ELF shared object of this machine whose load segments lie
// within the `fileSize` bytes; otherwise what is wrong, as the end of a sentence naming
// the file.
std::optional<std::string> CheckLibraryBytes(std::uint64_t fileSize, const ByteReader& read);

// The same for a file: it must also be a regular file that can be opened.
std::optional<std::string> CheckLibraryFile(const std::string& path);

}  // namespace sim
