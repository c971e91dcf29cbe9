// One file fixes the order in which the library's static objects are built: only its
// object may carry a dynamic initialiser. Any other would run in an order no one chose.
#include "elf_file.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Compared as a prefix, since an object's file name continues after the source name, as in
// library_init.cpp.o.
constexpr const char* kOrderingFile = "library_init.cpp";

// Reads one path per line. A list that cannot be opened yields no objects, which the test's
// minimum of 10 catches.
std::vector<std::string> LibraryObjects() {
    std::ifstream list(ORVALIS_LIBRARY_OBJECTS_LIST);
    std::vector<std::string> objects;
    for (std::string line; std::getline(list, line);) {
        if (!line.empty()) objects.push_back(line);
    }
    return objects;
}

// The array sections are known by type; .ctors has no type of its own and is matched by name, with
// the prefix also covering numbered forms such as .ctors.65535. An empty section runs nothing and
// is ignored.
bool HasDynamicInitialiser(const std::vector<ElfSection>& sections) {
    for (const ElfSection& section : sections) {
        const bool initialisers = section.type == SHT_INIT_ARRAY ||
                                  section.type == SHT_PREINIT_ARRAY ||
                                  section.name.rfind(".ctors", 0) == 0;
        if (initialisers && section.size > 0) return true;
    }
    return false;
}

// Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
// returned.
std::string FileName(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

TEST(LibraryInitialisers, OnlyTheFileThatFixesTheOrderHasOne) {
#ifdef ORVALIS_SANITIZED_BUILD
    // Returns from the test, so the code below is compiled in this build but not run.
    GTEST_SKIP() << "the sanitizers give every object an initialiser of their own";
#endif
    const std::vector<std::string> objects = LibraryObjects();
    ASSERT_GE(objects.size(), 10u)
        << "the list of the library's objects: " << ORVALIS_LIBRARY_OBJECTS_LIST;
    std::set<std::string> withInitialiser;
    for (const std::string& path : objects) {
        std::string error;
        const std::unique_ptr<ElfFile> object = ElfFile::Open(path, &error);
        ASSERT_NE(object, nullptr) << error;
        const std::optional<std::vector<ElfSection>> sections = object->Sections(&error);
        ASSERT_TRUE(sections.has_value()) << error;
        if (HasDynamicInitialiser(*sections)) withInitialiser.insert(FileName(path));
    }
    // Must stop the test, because the next check dereferences begin(), which an empty set does not
    // allow. The lambda that joins the names runs only on failure.
    ASSERT_EQ(withInitialiser.size(), 1u) << "objects with a dynamic initialiser: " << [&] {
        std::string names;
        for (const std::string& name : withInitialiser) names += name + " ";
        return names;
    }();
    EXPECT_EQ(withInitialiser.begin()->rfind(kOrderingFile, 0), 0u) << *withInitialiser.begin();
}

}  // namespace
