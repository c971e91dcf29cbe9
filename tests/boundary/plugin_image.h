// The checked plug-in's ELF image and the checked-in list of what it exports.
#pragma once

#include "elf_image.h"

#include <set>
#include <string>

// The built plug-in, or the file that ORVALIS_CHECKED_PLUGIN names: the release script
// checks the packed library with this same program.
const char* CheckedPluginPath();

// Read once per test program; null (and the calling test fails) when it cannot be read.
const ElfImage* PluginImage();

// The interface list: one symbol per line in its interface spelling; '#' starts a comment.
std::set<std::string> InterfaceList();

// Every symbol the plug-in defines and makes visible to other modules, in interface spelling.
std::set<std::string> ExportedSymbols(const ElfImage& image);
