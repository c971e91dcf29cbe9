/*
 * Holds the switches that make the loader's services fail on purpose. The setters change one
 * shared object, which the services read through Controls.
 */
#include "loader_controls.h"

#include "loader_test_controls.h"

namespace zarn_loader {

LoaderControls& Controls() {
    static LoaderControls controls;
    return controls;
}

void RefuseInterface(const std::string& key) {
    Controls().refusedInterfaces.insert(key);
}

void FailLibraryBase(bool fail) {
    Controls().failLibraryBase = fail;
}

void FailLibraryHandle(bool fail) {
    Controls().failLibraryHandle = fail;
}

void HideSymbol(const std::string& text) {
    Controls().hiddenSymbols.insert(text);
}

void ResetControls() {
    // Assigning a fresh value empties both sets and clears both flags at once.
    Controls() = LoaderControls{};
}

}  // namespace zarn_loader
