/*
 * Does 4 x 4 matrix arithmetic on the column-major array through at(row, column). It provides
 * products, a general inverse by cofactor expansion, point transforms with and without the divide
 * by w, and a normal matrix built from the upper-left 3 x 3 cofactors worked in double.
 */
#include "board/matrix.h"

namespace chess {

// A new Mat4 is zero-filled, so setting the diagonal gives the identity.
Mat4 Mat4::identity() {
    Mat4 r;
    for (int i = 0; i < 4; ++i) r.at(i, i) = 1;
    return r;
}

// r is the product a times b, so applying r to a column vector equals applying b and then a.
Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.at(row, k) * b.at(k, column);
            r.at(row, column) = sum;
        }
    return r;
}

// Each output component is the dot product of one row of a with v.
Vec4 operator*(const Mat4& a, Vec4 v) {
    const float in[4] = {v.x, v.y, v.z, v.w};
    float out[4];
    for (int row = 0; row < 4; ++row)
        out[row] = a.at(row, 0) * in[0] + a.at(row, 1) * in[1] + a.at(row, 2) * in[2] + a.at(row, 3) * in[3];
    return {out[0], out[1], out[2], out[3]};
}

// The adjugate is built entry by entry, and the determinant is then taken from it. A zero
// determinant is not checked, so the scale becomes infinite.
Mat4 inverse(const Mat4& a) {
    const auto& m = a.m;
    Mat4 r;
    auto& inv = r.m;
    // Cofactor expansion of the column-major array; the index pattern is the same for
    // either storage order, since the inverse of the transpose is the transposed inverse.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] -
              m[8] * m[2] * m[5];
    // m[0] through m[3] form the first column, and inv[0], inv[4], inv[8] and inv[12] hold its
    // cofactors, so their dot product is the determinant.
    const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    const float scale = 1.0f / det;
    for (float& value : inv) value *= scale;
    return r;
}

// A w of zero gives non-finite coordinates.
Vec3 transformPoint(const Mat4& a, Vec3 p) {
    const Vec4 h = a * Vec4{p.x, p.y, p.z, 1};
    return {h.x / h.w, h.y / h.w, h.z / h.w};
}

// Skips the divide, so the result is right only when the bottom row is 0, 0, 0, 1.
Vec3 transformAffine(const Mat4& a, Vec3 p) {
    const Vec4 h = a * Vec4{p.x, p.y, p.z, 1};
    return {h.x, h.y, h.z};
}

Cofactors3 upperCofactors(const Mat4& model) {
    auto a = [&](int r, int c) { return double(model.at(r, c)); };
    Cofactors3 result;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // The cyclic indices give signed cofactors without a sign factor. For example, (0, 1)
            // uses rows 1, 2 and columns 2, 0, giving a12*a20 - a10*a22, which is the cofactor
            // with its minus sign.
            const int r0 = (r + 1) % 3, r1 = (r + 2) % 3, c0 = (c + 1) % 3, c1 = (c + 2) % 3;
            result.cofactor[r][c] = a(r0, c0) * a(r1, c1) - a(r0, c1) * a(r1, c0);
        }
    const auto& cofactor = result.cofactor;
    // Expansion along the first row.
    result.determinant = a(0, 0) * cofactor[0][0] + a(0, 1) * cofactor[0][1] + a(0, 2) * cofactor[0][2];
    return result;
}

std::array<float, 9> normalMatrix(const Mat4& model) {
    // The inverse of the transpose is the cofactor matrix over the determinant.
    const Cofactors3 upper = upperCofactors(model);
    std::array<float, 9> columnMajor;
    for (std::size_t row = 0; row < 3; ++row)
        for (std::size_t column = 0; column < 3; ++column)
            columnMajor[column * 3 + row] = float(upper.cofactor[row][column] / upper.determinant);
    return columnMajor;
}

}  // namespace chess
