// Symbol names as the interface list spells them: demangled, with the one spelling that
// differs between targets (the va_list parameter) made the same everywhere.
#pragma once

#include <string>

// The demangled form of a C++ symbol; any other name unchanged.
std::string DemangledName(const std::string& name);

// x86_64 demangles va_list as "__va_list_tag*", AArch64 as "std::__va_list": both read "va_list".
std::string WithPortableVaList(std::string name);

// What the interface list holds for a dynamic symbol name.
std::string InterfaceSpelling(const std::string& name);
