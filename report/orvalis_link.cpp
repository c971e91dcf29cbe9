#include "orvalis_link.h"

#include "setting_texts/exported_names.h"

#include <dlfcn.h>

namespace report {
namespace {

constexpr const char* kOrvalisLibrary = "libOrvalis64.so";
constexpr const char* kPrintTagSymbol = "_ZN6Logger8PrintTagE8eLogPrioPKcS2_z";

template <typename T>
T* Symbol(void* handle, const char* name) {
    return static_cast<T*>(dlsym(handle, name));
}

// The value of an exported pointer global, or null when it is not exported.
template <typename T>
T* PointerAt(void* handle, const char* name) {
    T** global = Symbol<T*>(handle, name);
    return global != nullptr ? *global : nullptr;
}

}  // namespace

OrvalisLink FindOrvalis() {
    OrvalisLink orvalis;
    // RTLD_NOLOAD gives the copy already loaded and never loads one.
    void* handle = dlopen(kOrvalisLibrary, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        return orvalis;
    }
    orvalis.handle = handle;
    orvalis.modinfo = PointerAt<ModInfo>(handle, "modinfo");
    orvalis.cfg = PointerAt<Config>(handle, "cfg");
    orvalis.logger = PointerAt<Logger>(handle, "logger");
    orvalis.printTag = reinterpret_cast<PrintTagFn>(dlsym(handle, kPrintTagSymbol));
    using GameFn = const char* (*)();
    if (auto game = reinterpret_cast<GameFn>(dlsym(handle, "__INeedASpecificGame"))) {
        orvalis.game = game();
    }
    orvalis.hookInPlace = PointerAt<void>(handle, "ProcessGame") != nullptr;
    return orvalis;
}

std::optional<setting_texts::SettingValue> ExportedValue(
    const OrvalisLink& orvalis, const orvalis::SettingDescription& setting) {
    const std::string name = setting_texts::ExportedName(setting);
    if (name.empty() || orvalis.handle == nullptr) {
        return std::nullopt;
    }
    const void* address = dlsym(orvalis.handle, name.c_str());
    if (address == nullptr) {
        return std::nullopt;
    }
    return setting_texts::ExportedValueAt(setting.kind, address);
}

std::optional<std::string> ConfigText(const OrvalisLink& orvalis,
                                      const orvalis::SettingDescription& setting) {
    const Config& store = *orvalis.cfg;
    // Only reads: the report never sets or saves a value, so Orvalis's file stays as it is.
    const char* text = store.pService->GetConfigValue(store.hConfig, setting.section, setting.key);
    if (text == nullptr) {
        return std::nullopt;
    }
    return std::string(text);  // the service may reuse its text at the next call
}

FileTexts ReadFileTexts(const OrvalisLink& orvalis) {
    FileTexts file;
    zarn_services::IZarnConfig* service = orvalis.cfg->pService;
    // Loading only reads: nothing is set or saved through this handle.
    void* handle = service->CreateConfigHandle();
    service->LoadConfig(handle, orvalis.cfg->szConfigName);
    for (std::size_t i = 0; i < file.texts.size(); ++i) {
        const auto& setting = orvalis::kSettings[i];
        const char* text = service->GetConfigValue(handle, setting.section, setting.key);
        if (text != nullptr && text[0] != '\0') {
            file.texts[i] = std::string(text);
            ++file.present;
        }
    }
    return file;
}

}  // namespace report
