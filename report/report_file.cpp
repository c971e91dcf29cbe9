/*
 * Writes the status and one verdict per setting into the report's own configuration, then saves
 * them together at the end.
 */
#include "report_file.h"

#include "loader_names.h"
#include "loader_services.h"

#include <orvalis/settings_table.h>

namespace report {

std::optional<std::string> WriteReportFile(const Findings& findings) {
    zarn_services::IZarnConfig* service = ConfigService();
    if (service == nullptr) {
        return std::string("the mod loader's service ") + kConfigServiceKey + " cannot be had";
    }
    // Loaded first, so that a player's comments in the file are kept.
    void* handle = service->CreateConfigHandle();
    service->LoadConfig(handle, kReportConfig);
    service->SetConfigValue(handle, kStatusSection, kStatusKey, findings.status.c_str());
    for (std::size_t i = 0; i < orvalis::kSettings.size(); ++i) {
        const auto& setting = orvalis::kSettings[i];
        // Findings without a check have an empty settings list. Otherwise the index is shared with
        // kSettings, so the findings must be in table order, as CheckedSettings builds them.
        const char* verdict =
            findings.settings.empty() ? kNotChecked : findings.settings[i].verdict.c_str();
        service->SetConfigValue(handle, setting.section, setting.key, verdict);
    }
    service->SaveConfig(handle, kReportConfig);
    return std::nullopt;
}

}  // namespace report
