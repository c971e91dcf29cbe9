// The stand-in loader hooks an entry whose 16-byte no-op pad is 16 one-byte no-ops, as
// g++ lays out patchable_function_entry. Clang lays out the same pad as a few long no-ops;
// this turns such a pad back into one-byte no-ops, so the loader's real hook can take it.
#pragma once

namespace fuzz {

// Aborts unless the entry begins with 16 bytes of no-ops in either layout.
void UseOneByteNoOpPad(void* entry);

}  // namespace fuzz
