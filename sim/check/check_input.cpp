/*
 * Sorts what the loader's reader returned into the parts of a CheckInput. A missing path or one
 * that is no file sets error alone; a taken file gives its text to both the copy and the lint; a
 * refused one sets ignored and keeps as much text as can be read.
 */
#include "check_input.h"

#include "foreign_text.h"

namespace sim {
namespace {

using zarn_loader::ConfigTextStatus;

std::string UnreadableFile(const std::string& file, const zarn_loader::ConfigText& read) {
    if (read.status == ConfigTextStatus::kMissing) {
        return "cannot read the configuration file " + file + ": " + read.reason +
               " (a first run of the preview writes one; --config FILE names another)";
    }
    return "cannot check " + file + ": " + read.reason + " (--config names the file itself)";
}

}  // namespace

CheckInput ReadCheckInput(const std::string& file) {
    const zarn_loader::ConfigText read = zarn_loader::ReadConfigText(file);
    CheckInput input;
    if (read.status == ConfigTextStatus::kMissing || read.status == ConfigTextStatus::kNotAFile) {
        input.error = UnreadableFile(file, read);
        return input;
    }
    if (read.status == ConfigTextStatus::kTaken) {
        input.copyText = read.text;
        input.lintText = read.text;
        return input;
    }
    input.ignored = IgnoredFile{read.reason, read.remedy};
    if (read.encoding == zarn_loader::ForeignEncoding::kNone) {
        input.lintText = read.text;
        return input;
    }
    // When decoding fails, copyText stays null, lintText empty and decodedFrom kNone, so Decoded()
    // is false and the rows count as defaults.
    if (auto decoded = DecodedAsUtf8(read.text, read.encoding)) {
        input.ignored->decodedFrom = read.encoding;
        input.copyText = *decoded;
        input.lintText = *decoded;
    }
    return input;
}

}  // namespace sim
