// What the stand-in loader's settings store offers beside IZarnConfig: the folder of its
// configuration files, the one reader of such a file for the loader and for any tool that
// judges a file as the loader would, and the UTF-8 rule that reader applies.
#pragma once

#include "zarn_api.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zarn_loader {

// Configuration files live in <folder>/<name>.ini. The folder is the one set here, else
// the environment variable ZARN_CONFIG_DIR, else "zarn-config" in the working directory.
inline constexpr const char* kConfigFolderVariable = "ZARN_CONFIG_DIR";
// Setting an empty folder goes back to the environment variable and the default.
ZARN_API void SetConfigDirectory(const std::string& folder);
ZARN_API std::string ConfigDirectory();
ZARN_API std::string ConfigFilePath(const std::string& name);

// A text in another encoding than UTF-8, known by its byte-order mark.
enum class ForeignEncoding {
    kNone,
    kUtf16LittleEndian,
    kUtf16BigEndian,
    kUtf32LittleEndian,
    kUtf32BigEndian
};
ZARN_API const char* EncodingName(ForeignEncoding encoding);  // "UTF-16 (little-endian)"

// The length of the well-formed UTF-8 sequence at `at` (no overlong form, no surrogate,
// nothing past U+10FFFF, not cut by the text's end), or 0.
ZARN_API std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);

// A configuration file as the loader takes it.
enum class ConfigTextStatus {
    kTaken,     // read, and its text is one the loader keeps
    kMissing,   // there is no such file
    kNotAFile,  // a folder, FIFO, device or socket, or it cannot be opened
    kRefused,   // a regular file the loader ignores whole
};
struct ConfigText {
    ConfigTextStatus status = ConfigTextStatus::kNotAFile;
    std::string text;    // the bytes read; empty when none were (over 1 MiB, not a file)
    std::string reason;  // why it is not taken, for a user to read
    std::string remedy;  // what the user can do about it
    ForeignEncoding encoding = ForeignEncoding::kNone;  // refused for its encoding alone
    bool readOnly = false;  // its mode has no write bit, for whoever runs: never replaced
};
// Never blocks and never reads past 1 MiB and a byte, whatever the path names.
ZARN_API ConfigText ReadConfigText(const std::string& path);

}  // namespace zarn_loader
