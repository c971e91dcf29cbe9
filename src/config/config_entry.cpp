#include <orvalis/config.h>

void ConfigEntry::SetString(const char*) {}
void ConfigEntry::SetInt(int) {}
void ConfigEntry::SetFloat(float) {}
void ConfigEntry::SetBool(bool) {}
void ConfigEntry::SetColor(rgba_t, bool) {}
void ConfigEntry::GetString(char*, std::size_t) {}
rgba_t ConfigEntry::ParseColor() { return 0; }
