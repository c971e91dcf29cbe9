// A fresh folder for one test's configuration files, removed afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Copying is disabled because the destructor deletes the folder: one copy would remove it while
// the other still uses it.
class ConfigFolder {
public:
    ConfigFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zarn-test-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX inside the string itself, so pattern holds the real
        // name afterwards.
        path_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~ConfigFolder() {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    ConfigFolder(const ConfigFolder&) = delete;
    ConfigFolder& operator=(const ConfigFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

    void Write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so a Read that follows sees the
        // text.
        std::ofstream(File(name), std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const {
        std::ifstream file(File(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    int EntryCount() const {
        int count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path_)) {
            ++count;
        }
        return count;
    }

private:
    std::string path_;
};
