#pragma once
#include <string>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"

// A 4x4 transform matrix acting on column vectors; elements stored column by column.
struct Matrix4x4 {
    float m[16] = {};  // m[column * 4 + row]

    constexpr Matrix4x4() = default;
    // Builds the matrix from its four columns.
    constexpr Matrix4x4(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3)
        : m{column0.x, column0.y, column0.z, column0.w, column1.x, column1.y, column1.z, column1.w,
            column2.x, column2.y, column2.z, column2.w, column3.x, column3.y, column3.z, column3.w} {}

    static const Matrix4x4 identity, zero;

    // Element access by row and column (0..3); out-of-range indices read 0.
    constexpr float operator()(int row, int column) const {
        return InRange(row, column) ? m[column * 4 + row] : 0.0f;
    }
    float& operator()(int row, int column);
    // Element by flat column-major index 0..15.
    constexpr float operator[](int index) const { return index >= 0 && index < 16 ? m[index] : 0.0f; }

    Vector4 GetColumn(int index) const;
    Vector4 GetRow(int index) const;
    void SetColumn(int index, Vector4 column);
    void SetRow(int index, Vector4 row);

    float Determinant() const;
    // The inverse, or the zero matrix when this one is singular.
    Matrix4x4 Inverse() const;
    Matrix4x4 Transpose() const;
    bool IsIdentity() const;
    // Rotation and scale of a TRS matrix.
    Quaternion Rotation() const;
    Vector3 LossyScale() const;

    // Transforms a point with the full matrix, dividing by w.
    Vector3 MultiplyPoint(Vector3 point) const;
    // Transforms a point with the affine part only (fast; no projection).
    Vector3 MultiplyPoint3x4(Vector3 point) const;
    // Transforms a direction (no translation).
    Vector3 MultiplyVector(Vector3 vector) const;

    std::string ToString() const;

    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    static Matrix4x4 Translate(Vector3 position);
    static Matrix4x4 Rotate(Quaternion rotation);
    static Matrix4x4 Scale(Vector3 scale);
    static Matrix4x4 Inverse(const Matrix4x4& matrix) { return matrix.Inverse(); }
    static Matrix4x4 Transpose(const Matrix4x4& matrix) { return matrix.Transpose(); }
    // Projection matrices in the clip-space convention of the usual graphics interface (z to [-1, 1],
    // camera looking down -z in view space).
    static Matrix4x4 Perspective(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane);
    // A matrix placing an object at from, facing to, with up as close to up as possible.
    static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up);

private:
    static constexpr bool InRange(int row, int column) {
        return row >= 0 && row < 4 && column >= 0 && column < 4;
    }
};

inline constexpr Matrix4x4 Matrix4x4::identity{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
inline constexpr Matrix4x4 Matrix4x4::zero{};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, Vector4 v);
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) {
    return !(a == b);
}
