/*
 * Stores a 4x4 matrix column by column, with element (row, column) at m[column * 4 + row], and
 * multiplies column vectors placed on its right. The axes therefore sit in columns 0 to 2 and the
 * translation in m[12] to m[14]. Translate, Rotate, Scale and LookAt go through TRS, while
 * Perspective and Ortho fill in projections directly. Rotation and LossyScale read the parts back.
 * Determinant and Inverse share one cofactor computation.
 */
#include "engine/core/Matrix4x4.h"

#include <cmath>

#include "engine/core/Invariant.h"

float& Matrix4x4::operator()(int row, int column) {
    // Gives an out-of-range write somewhere to land. It is cleared on each such access, so an
    // earlier stray write is not read back, and each thread has its own.
    static thread_local float scratch = 0.0f;
    if (!InRange(row, column)) {
        scratch = 0.0f;
        return scratch;
    }
    return m[column * 4 + row];
}

Vector4 Matrix4x4::GetColumn(int index) const {
    return {(*this)(0, index), (*this)(1, index), (*this)(2, index), (*this)(3, index)};
}

Vector4 Matrix4x4::GetRow(int index) const {
    return {(*this)(index, 0), (*this)(index, 1), (*this)(index, 2), (*this)(index, 3)};
}

void Matrix4x4::SetColumn(int index, Vector4 column) {
    if (index < 0 || index > 3) return;
    (*this)(0, index) = column.x;
    (*this)(1, index) = column.y;
    (*this)(2, index) = column.z;
    (*this)(3, index) = column.w;
}

void Matrix4x4::SetRow(int index, Vector4 row) {
    if (index < 0 || index > 3) return;
    (*this)(index, 0) = row.x;
    (*this)(index, 1) = row.y;
    (*this)(index, 2) = row.z;
    (*this)(index, 3) = row.w;
}

namespace {

// Cofactor expansion shared by Determinant and Inverse; works in double for accuracy.
struct Cofactors {
    double inv[16];
    double det;
};

// Fills inv with the adjugate, which is the inverse before division by the determinant, in the
// same column order as the input. Each entry is a signed 3x3 determinant written out as six
// products, so a changed sign or index gives a wrong inverse without any error.
Cofactors Compute(const float* a) {
    Cofactors c{};
    double* inv = c.inv;
    double m[16];
    for (int i = 0; i < 16; ++i) m[i] = a[i];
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
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expands along the first column, m[0] to m[3], reusing the four cofactors in the first row of
    // inv.
    c.det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    return c;
}

}  // namespace

float Matrix4x4::Determinant() const {
    return static_cast<float>(Compute(m).det);
}

Matrix4x4 Matrix4x4::Inverse() const {
    const Cofactors c = Compute(m);
    // Only an exactly zero or non-finite determinant counts as singular and yields the zero
    // matrix; a tiny one is still divided by and can give huge entries.
    if (c.det == 0.0 || !std::isfinite(c.det)) return zero;
    Matrix4x4 result;
    for (int i = 0; i < 16; ++i) result.m[i] = static_cast<float>(c.inv[i] / c.det);
    return result;
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 result;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) result.m[row * 4 + column] = m[column * 4 + row];
    }
    return result;
}

bool Matrix4x4::IsIdentity() const {
    for (int i = 0; i < 16; ++i) {
        // Exact comparison: a product that misses identity by rounding alone does not count.
        if (m[i] != identity.m[i]) return false;
    }
    return true;
}

Quaternion Matrix4x4::Rotation() const {
    // MultiplyVector keeps the translation out. The x axis is not consulted, so mirroring along x
    // does not show here; LossyScale reports it as a sign.
    const Vector3 forward = MultiplyVector(Vector3::forward);
    const Vector3 up = MultiplyVector(Vector3::up);
    return Quaternion::LookRotation(forward, up);
}

Vector3 Matrix4x4::LossyScale() const {
    const Vector3 x{m[0], m[1], m[2]};
    const Vector3 y{m[4], m[5], m[6]};
    const Vector3 z{m[8], m[9], m[10]};
    // A negative determinant reveals mirroring but not its axis, so the sign goes on x: a scale of
    // (1, -2, 1) reads back as (-1, 2, 1).
    const float sign = Determinant() < 0.0f ? -1.0f : 1.0f;
    return {x.Magnitude() * sign, y.Magnitude(), z.Magnitude()};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // With w = 0 there is no finite projected point, so the undivided coordinates are returned.
    if (w == 0.0f) return {x, y, z};
    return {x / w, y / w, z / w};
}

// Skips the bottom row and the divide. This matches MultiplyPoint when that row is 0, 0, 0, 1, as
// TRS builds it, but not for a Perspective matrix.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out m[12] to m[14], so directions ignore translation but are still rotated and scaled,
// and their length can change.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

std::string Matrix4x4::ToString() const {
    std::string text;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            text += Invariant::Fixed((*this)(row, column), 5);
            text += column < 3 ? '\t' : '\n';
        }
    }
    return text;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    // Normalised so that the quaternion's own length does not affect the axes.
    const Quaternion q = rotation.Normalized();
    const Vector3 xAxis = q * Vector3::right * scale.x;
    const Vector3 yAxis = q * Vector3::up * scale.y;
    const Vector3 zAxis = q * Vector3::forward * scale.z;
    // Each group is a column. Points are scaled first, then rotated, then moved: with no rotation,
    // scale 2 and position 5 on x, 1 becomes 2 + 5 = 7.
    return {{xAxis.x, xAxis.y, xAxis.z, 0.0f},
            {yAxis.x, yAxis.y, yAxis.z, 0.0f},
            {zAxis.x, zAxis.y, zAxis.z, 0.0f},
            {position.x, position.y, position.z, 1.0f}};
}

Matrix4x4 Matrix4x4::Translate(Vector3 position) {
    return TRS(position, Quaternion::identity, Vector3::one);
}
Matrix4x4 Matrix4x4::Rotate(Quaternion rotation) {
    return TRS(Vector3::zero, rotation, Vector3::one);
}
Matrix4x4 Matrix4x4::Scale(Vector3 scale) {
    return TRS(Vector3::zero, Quaternion::identity, scale);
}

Matrix4x4 Matrix4x4::Perspective(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane) {
    // The angle spans the full height of the view, so half is used; 90 degrees gives 1 / tan 45 =
    // 1.
    const float cotangent = 1.0f / std::tan(fieldOfViewDegrees * Mathf::Deg2Rad * 0.5f);
    const float depth = nearPlane - farPlane;
    Matrix4x4 result;
    result(0, 0) = cotangent / aspect;
    result(1, 1) = cotangent;
    result(2, 2) = (farPlane + nearPlane) / depth;
    result(2, 3) = 2.0f * farPlane * nearPlane / depth;
    // Makes w equal to -z, so the view looks down -z and the divide shrinks distant points. With
    // near 1 and far 3, depth is -2 and row 2 gives -2z - 3: z = -1 maps to -1 / 1 = -1, and z =
    // -3 to 3 / 3 = 1.
    result(3, 2) = -1.0f;
    return result;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float nearPlane,
                           float farPlane) {
    // Starting from identity keeps w at 1, so no perspective divide takes effect. Opposite planes
    // must differ, or the divisions below are by zero. With left 0 and right 10, x is scaled by
    // 0.2 and shifted by -1, so 0 maps to -1 and 10 to 1.
    Matrix4x4 result = identity;
    result(0, 0) = 2.0f / (right - left);
    result(1, 1) = 2.0f / (top - bottom);
    result(2, 2) = -2.0f / (farPlane - nearPlane);
    result(0, 3) = -(right + left) / (right - left);
    result(1, 3) = -(top + bottom) / (top - bottom);
    result(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return result;
}

// Places an object at from and turns it towards to. This maps local to world space, so a view
// matrix would need its inverse.
Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

// The product applies b first, then a, so swapping the operands generally changes the result.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 result;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[column * 4 + k];
            result.m[column * 4 + row] = sum;
        }
    }
    return result;
}

Vector4 operator*(const Matrix4x4& a, Vector4 v) {
    return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
            a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
            a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
            a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
}

// Exact, with no tolerance; a matrix holding a NaN is unequal even to itself.
bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 16; ++i) {
        if (a.m[i] != b.m[i]) return false;
    }
    return true;
}
