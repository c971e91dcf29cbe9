#include <orvalis/mod_info.h>

#include "loader/mod_identity.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Copies up to the field's size less one bytes, stopping after a copied NUL; the field's
// last byte is always NUL. Bytes behind a copied NUL are left as they were.
template <std::size_t FieldSize>
void CopyBounded(char (&field)[FieldSize], const char* text) {
    constexpr std::size_t kLimit = FieldSize - 1;
    for (std::size_t i = 0; i < kLimit; ++i) {
        field[i] = text[i];
        if (text[i] == '\0') {
            break;
        }
    }
    field[kLimit] = '\0';
}

// ASCII only: the identifier is a package-style name, not text in any locale.
void LowerAsciiLetters(char* text) {
    for (; *text != '\0'; ++text) {
        if (*text >= 'A' && *text <= 'Z') {
            *text = static_cast<char>(*text | 0x20);
        }
    }
}

}  // namespace

ModInfo::ModInfo(const char* identifier, const char* name, const char* version,
                 const char* author) {
    CopyBounded(szIdentifier, identifier);
    CopyBounded(szName, name);
    CopyBounded(szVersion, version);
    CopyBounded(szAuthor, author);
    LowerAsciiLetters(szIdentifier);

    // The numbers come from the stored, possibly cut, copy; each shorter scan restores
    // what a longer one already stored, and what no scan converts is set to 0.
    if (std::sscanf(szVersion, "%hu.%hu.%hu.%hu", &nMajor, &nMinor, &nRevision, &nBuild) > 3) {
        return;
    }
    if (std::sscanf(szVersion, "%hu.%hu.%hu", &nMajor, &nMinor, &nRevision) >= 3) {
        nBuild = 0;
        return;
    }
    if (std::sscanf(szVersion, "%hu.%hu", &nMajor, &nMinor) > 1) {
        nRevision = 0;
        nBuild = 0;
        return;
    }
    nMajor = static_cast<std::uint16_t>(std::atoi(szVersion));
    nRevision = 0;
    nBuild = 0;
}

ModInfo* __GetModInfo() {
    return modinfo;
}

const char* __INeedASpecificGame() {
    return mod_identity::kGamePackage;
}
