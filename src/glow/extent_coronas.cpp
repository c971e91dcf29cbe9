#include "glow/extent_coronas.h"

#include "glow/settings.h"
#include "host/host_globals.h"
#include "host/host_records.h"

namespace {

constexpr unsigned long long kFirstExtentCoronaOffset = 8;  // identifiers A + 8 ... A + 11
constexpr int kExtentCoronaCount = 4;
constexpr double kOneThird = 0.3333333333333333;  // 3 times it is exactly 1.0

// The corona's point in the object's own frame: i thirds of the longest extent, along
// that axis. Ties go to x, then y; a comparison with NaN does not hold.
RwV3d LocalPoint(int i, const CVector& boxMin, const CVector& boxMax) {
    const float dx = boxMax.x - boxMin.x;
    const float dy = boxMax.y - boxMin.y;
    const float dz = boxMax.z - boxMin.z;
    const bool yOverZ = dy >= dz;
    const float candidate = yOverZ ? dy : dz;
    const bool alongX = dx >= candidate;
    const float extent = alongX ? dx : candidate;
    const float offset =
        static_cast<float>(static_cast<double>(i) * kOneThird * static_cast<double>(extent));
    if (alongX) {
        return {offset, 0.0f, 0.0f};
    }
    return yOverZ ? RwV3d{0.0f, offset, 0.0f} : RwV3d{0.0f, 0.0f, offset};
}

// t + r0 * L.x + r2 * L.y + r1 * L.z, left to right: the host's matrices keep the rows
// for local y and z in this order. Every term is added, zero or not.
CVector MatrixPoint(std::uintptr_t matrix, const RwV3d& local) {
    const CVector r0 = host::MatrixRow(matrix, host_layout::kMatrixRow0);
    const CVector r1 = host::MatrixRow(matrix, host_layout::kMatrixRow1);
    const CVector r2 = host::MatrixRow(matrix, host_layout::kMatrixRow2);
    const CVector t = host::MatrixRow(matrix, host_layout::kMatrixTranslation);
    return {t.x + r0.x * local.x + r2.x * local.y + r1.x * local.z,
            t.y + r0.y * local.x + r2.y * local.y + r1.y * local.z,
            t.z + r0.z * local.x + r2.z * local.y + r1.z * local.z};
}

CVector WorldPoint(std::uintptr_t object, const RwV3d& local) {
    const std::uintptr_t matrix = host::ObjectMatrix(object);
    if (matrix != 0) {
        return MatrixPoint(matrix, local);
    }
    RwV3d world = {0.0f, 0.0f, 0.0f};
    TransformPoint(world, *host::ObjectTransform(object), local);
    return {world.x, world.y, world.z};
}

unsigned char FaintByte(float channel) {
    return static_cast<unsigned char>(static_cast<int>(channel * 0.15f));
}

}  // namespace

void RegisterModelExtentCoronas(std::uintptr_t object, std::uint16_t model,
                                const GlowColour& colour) {
    const CBaseModelInfo* modelInfo = host::ModelInfoEntry(ms_modelInfoPtrs, model);
    if (modelInfo == nullptr) {
        return;
    }
    const unsigned char red = FaintByte(colour.red);
    const unsigned char green = FaintByte(colour.green);
    const unsigned char blue = FaintByte(colour.blue);
    // Unrolled, so that each corona's fraction of the extent is a constant.
#pragma GCC unroll 4
    for (int i = 0; i < kExtentCoronaCount; ++i) {
        const std::uintptr_t box = host::ModelBoundingBox(modelInfo);
        if (box == 0) {
            return;  // a model without a box gets no row; the pickup's other coronas stand
        }
        const RwV3d local = LocalPoint(i, host::BoxMin(box), host::BoxMax(box));
        const CVector world = WorldPoint(object, local);
        RegisterCorona(
            CoronaId(object, kFirstExtentCoronaOffset + static_cast<unsigned long long>(i)),
            nullptr, red, green, blue, nPickupCoronaIntensity, world, fCoronaScale, 65.0f, 0, 0, 0,
            0, 0, 0.0f, false, -0.5f, false, 15.0f, false, false);
    }
}
