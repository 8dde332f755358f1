#pragma once

#include <array>

namespace pacelark::color {

// A point or direction in a three-component colour space.
using Vec3 = std::array<double, 3>;

// A 3×3 matrix for the linear steps between colour spaces.
struct Matrix3 {
    std::array<Vec3, 3> rows;

    constexpr Vec3 operator*(const Vec3& v) const
    {
        Vec3 out{};
        for (int i = 0; i < 3; ++i) {
            out[i] = rows[i][0] * v[0] + rows[i][1] * v[1] + rows[i][2] * v[2];
        }
        return out;
    }

    // Computed rather than written out, so that a conversion and its inverse agree to the last
    // bit the arithmetic allows. Precondition: the matrix is invertible.
    constexpr Matrix3 inverse() const
    {
        const auto& m = rows;
        const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
        const double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
        const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
        const double det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
        return Matrix3{{{
            {c00 / det, (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det,
             (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det},
            {c01 / det, (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det,
             (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det},
            {c02 / det, (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det,
             (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det},
        }}};
    }
};

}  // namespace pacelark::color
