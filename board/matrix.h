#pragma once

#include <array>

#include "board/world.h"

namespace chess {

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

// 4 x 4 matrix stored column-major for column vectors, the layout shaders take as it is.
struct Mat4 {
    std::array<float, 16> m{};

    static Mat4 identity();

    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }
    const float* data() const { return m.data(); }

    friend Mat4 operator*(const Mat4& a, const Mat4& b);
    friend Vec4 operator*(const Mat4& a, Vec4 v);
    friend bool operator==(const Mat4&, const Mat4&) = default;
};

// Adjugate over determinant; a singular matrix gives non-finite entries.
Mat4 inverse(const Mat4& a);

// The cofactor matrix of the upper-left 3 x 3, indexed [row][column], and its determinant. Worked
// in double so that normals keep their direction under large or tiny scales.
struct Cofactors3 {
    std::array<std::array<double, 3>, 3> cofactor;
    double determinant;
};
Cofactors3 upperCofactors(const Mat4& a);

// The inverse of the transpose of the upper-left 3 x 3, column-major: turns normals. A singular
// matrix gives non-finite entries.
std::array<float, 9> normalMatrix(const Mat4& model);

// The point (p, 1) transformed and divided by its w.
Vec3 transformPoint(const Mat4& a, Vec3 p);

// The point (p, 1) transformed by an affine matrix, whose w stays 1.
Vec3 transformAffine(const Mat4& a, Vec3 p);

}  // namespace chess
