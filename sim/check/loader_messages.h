// What the loader and the plug-in write on stderr while the check starts the plug-in over
// its copy: held back, then passed on with the copy's path replaced by the player's own.
// The loader's word on reading the copy is dropped: the check's headline says it of the
// player's file.
#pragma once

#include <cstdio>
#include <string>

namespace sim {

class LoaderMessages {
public:
    LoaderMessages();  // holds stderr back from here on
    ~LoaderMessages();
    LoaderMessages(const LoaderMessages&) = delete;
    LoaderMessages& operator=(const LoaderMessages&) = delete;

    // Ends the holding and writes what was held, with `copy` named as `file`.
    void Replay(const std::string& copy, const std::string& file);

private:
    std::FILE* held_ = nullptr;
    int savedStderr_ = -1;
};

}  // namespace sim
