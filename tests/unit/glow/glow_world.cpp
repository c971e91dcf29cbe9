/*
 * Places objects and matrices in the test world's own memory and returns their addresses.
 */
#include "glow_world.h"

#include <cstring>
#include <stdexcept>

std::uintptr_t GlowWorld::PlaceObject(std::size_t arenaOffset, std::uint16_t model,
                                      const CVector& position) {
    // The bound includes the object's size, so one that starts inside but runs past the end throws
    // too.
    if (arenaOffset % 16 != 0 || arenaOffset + kObjectSize > arena_.size()) {
        throw std::out_of_range("object outside the arena");
    }
    const std::uintptr_t object = reinterpret_cast<std::uintptr_t>(arena_.data() + arenaOffset);
    WriteObject(object, model, position);
    return object;
}

std::uintptr_t GlowWorld::GiveMatrix(std::uintptr_t object, const HostMatrix& matrix,
                                     int matrixIndex) {
    // at() throws for an index outside 0 to 7. Using an index again overwrites the earlier matrix.
    MatrixRecord& record = matrices_.at(static_cast<std::size_t>(matrixIndex));
    // The fourth word of each row is not read: fill it with NaN so that a read shows.
    std::memset(record.bytes, 0xFF, sizeof record.bytes);
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(record.bytes);
    WriteMatrix(object, address, matrix);
    return address;
}
