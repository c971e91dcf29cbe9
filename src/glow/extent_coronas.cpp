#include "glow/extent_coronas.h"

#include "glow/settings.h"
#include "host/host_globals.h"
#include "host/host_records.h"

namespace {

constexpr unsigned long long kFirstExtentCoronaOffset = 8;  // identifiers A + 8 ... A + 11
constexpr int kExtentCoronaCount = 4;
constexpr double kOneThird = 0.3333333333333333;  // 3 times it is exactly 1.0

enum class Axis { kX, kY, kZ };

struct LongestExtent {
    Axis axis;
    float extent;
};

// Ties go to x, then y; a comparison with NaN does not hold.
LongestExtent LongestOf(const CVector& boxMin, const CVector& boxMax) {
    const float dx = boxMax.x - boxMin.x;
    const float dy = boxMax.y - boxMin.y;
    const float dz = boxMax.z - boxMin.z;
    const bool yOverZ = dy >= dz;
    const float candidate = yOverZ ? dy : dz;
    if (dx >= candidate) {
        return {Axis::kX, dx};
    }
    return {yOverZ ? Axis::kY : Axis::kZ, candidate};
}

// Corona i lies i thirds of the longest extent from the object's origin.
float OffsetAlong(int i, float extent) {
    return static_cast<float>(static_cast<double>(i) * kOneThird * static_cast<double>(extent));
}

// The corona's point in the object's own frame, on the chosen axis.
template <Axis kAxis>
RwV3d LocalPoint(float offset) {
    if constexpr (kAxis == Axis::kX) {
        return {offset, 0.0f, 0.0f};
    } else if constexpr (kAxis == Axis::kY) {
        return {0.0f, offset, 0.0f};
    } else {
        return {0.0f, 0.0f, offset};
    }
}

struct MatrixRows {
    CVector r0;
    CVector r1;
    CVector r2;
    CVector t;
};

[[gnu::always_inline]] inline MatrixRows RowsOf(std::uintptr_t matrix) {
    return {host::MatrixRow(matrix, host_layout::kMatrixRow0),
            host::MatrixRow(matrix, host_layout::kMatrixRow1),
            host::MatrixRow(matrix, host_layout::kMatrixRow2),
            host::MatrixRow(matrix, host_layout::kMatrixTranslation)};
}

// t + r0 * L.x + r2 * L.y + r1 * L.z, left to right: the host's matrices keep the rows
// for local y and z in this order. Every term is added, zero or not. Inlined, so that
// the products of the zero components are formed once for the row.
[[gnu::always_inline]] inline CVector MatrixPoint(const MatrixRows& m, const RwV3d& local) {
    return {m.t.x + m.r0.x * local.x + m.r2.x * local.y + m.r1.x * local.z,
            m.t.y + m.r0.y * local.x + m.r2.y * local.y + m.r1.y * local.z,
            m.t.z + m.r0.z * local.x + m.r2.z * local.y + m.r1.z * local.z};
}

unsigned char FaintByte(float channel) {
    return static_cast<unsigned char>(static_cast<int>(channel * 0.15f));
}

// What the four coronas of one row have in common, read once for the row.
struct RowArguments {
    std::uintptr_t object;
    unsigned char red;
    unsigned char green;
    unsigned char blue;
    unsigned char intensity;
    float size;
};

[[gnu::always_inline]] inline void RegisterRowCorona(const RowArguments& row, int i,
                                                     const CVector& world) {
    RegisterCorona(
        CoronaId(row.object, kFirstExtentCoronaOffset + static_cast<unsigned long long>(i)),
        nullptr, row.red, row.green, row.blue, row.intensity, world, row.size, 65.0f, 0, 0, 0, 0, 0,
        0.0f, false, -0.5f, false, 15.0f, false, false);
}

// With a matrix, all four points are formed before the first call.
template <Axis kAxis>
void RegisterMatrixRow(const RowArguments& row, const MatrixRows& rows, float extent) {
    CVector world[kExtentCoronaCount];
#pragma GCC unroll 4
    for (int i = 0; i < kExtentCoronaCount; ++i) {
        world[i] = MatrixPoint(rows, LocalPoint<kAxis>(OffsetAlong(i, extent)));
    }
#pragma GCC unroll 4
    for (int i = 0; i < kExtentCoronaCount; ++i) {
        RegisterRowCorona(row, i, world[i]);
    }
}

// Without one, the host transforms each point right before its corona, into a fresh
// vector.
template <Axis kAxis>
void RegisterTransformedRow(const RowArguments& row, const CSimpleTransform& transform,
                            float extent) {
#pragma GCC unroll 4
    for (int i = 0; i < kExtentCoronaCount; ++i) {
        RwV3d world = {0.0f, 0.0f, 0.0f};
        TransformPoint(world, transform, LocalPoint<kAxis>(OffsetAlong(i, extent)));
        RegisterRowCorona(row, i, CVector{world.x, world.y, world.z});
    }
}

// One copy of the row per axis, so that the zero components of the local points are
// known to the compiler.
template <Axis kAxis>
void RegisterRow(const RowArguments& row, float extent) {
    const std::uintptr_t matrix = host::ObjectMatrix(row.object);
    if (matrix != 0) {
        RegisterMatrixRow<kAxis>(row, RowsOf(matrix), extent);
    } else {
        RegisterTransformedRow<kAxis>(row, *host::ObjectTransform(row.object), extent);
    }
}

}  // namespace

// The host's records and the settings are read once for the row: nothing the row's own
// calls could change is read again between them.
void RegisterModelExtentCoronas(std::uintptr_t object, std::uint16_t model,
                                const GlowColour& colour) {
    const CBaseModelInfo* modelInfo = host::ModelInfoEntry(ms_modelInfoPtrs, model);
    if (modelInfo == nullptr) {
        return;
    }
    const std::uintptr_t box = host::ModelBoundingBox(modelInfo);
    if (box == 0) {
        return;  // a model without a box gets no row; the pickup's other coronas stand
    }
    const LongestExtent longest = LongestOf(host::BoxMin(box), host::BoxMax(box));
    const RowArguments row = {object,
                              FaintByte(colour.red),
                              FaintByte(colour.green),
                              FaintByte(colour.blue),
                              nPickupCoronaIntensity,
                              hidden::fCoronaScale};
    switch (longest.axis) {
        case Axis::kX:
            RegisterRow<Axis::kX>(row, longest.extent);
            return;
        case Axis::kY:
            RegisterRow<Axis::kY>(row, longest.extent);
            return;
        case Axis::kZ:
            RegisterRow<Axis::kZ>(row, longest.extent);
            return;
    }
}
