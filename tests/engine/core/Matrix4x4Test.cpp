/*
 * Checks the 4x4 matrix against the vector and quaternion types: a matrix is built from position,
 * rotation and scale, applied to sample points, and compared with the same steps done by hand.
 * Further tests cover the inverse, the storage order, the order of products and the two
 * projections. Products act from right to left on a point, and elements are addressed as (row,
 * column) although they are stored by column.
 */
#include "engine/core/Matrix4x4.h"

#include <gtest/gtest.h>

namespace {

// Compares each component on its own, so a failure shows the axis that is off, and prints both
// vectors in full.
void ExpectVectorNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual.ToString() << " vs " << expected.ToString();
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual.ToString() << " vs " << expected.ToString();
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual.ToString() << " vs " << expected.ToString();
}

TEST(Matrix4x4, TrsMatchesScaleThenRotateThenTranslate) {
    const Vector3 position{1.0f, -2.0f, 3.0f};
    const Quaternion rotation = Quaternion::Euler(30, 45, 60);
    // Uneven factors make scaling before and after the rotation give different results, and the
    // negative z adds a mirror.
    const Vector3 scale{2.0f, 0.5f, -1.0f};
    const Matrix4x4 trs = Matrix4x4::TRS(position, rotation, scale);
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {3, -4, 5}, {-0.5f, 2, 7}};
    for (const Vector3 p : points) {
        SCOPED_TRACE(p.ToString());
        const Vector3 expected = position + rotation * Vector3::Scale(p, scale);
        ExpectVectorNear(trs.MultiplyPoint(p), expected);
        ExpectVectorNear(trs.MultiplyPoint3x4(p), expected);
        // A direction takes the scale and rotation but not the position, which is therefore absent
        // from the expected value.
        ExpectVectorNear(trs.MultiplyVector(p), rotation * Vector3::Scale(p, scale));
    }
    ExpectVectorNear(trs.GetColumn(3), position);
    // Uses a scale of one, because the mirror in the scale above cannot be expressed as a
    // rotation.
    EXPECT_LT(Quaternion::Angle(Matrix4x4::TRS(position, rotation, Vector3::one).Rotation(), rotation),
              0.05f);
    ExpectVectorNear(Matrix4x4::TRS(position, rotation, {2, 3, 4}).LossyScale(), {2, 3, 4});
}

TEST(Matrix4x4, InverseUndoesTheTransform) {
    const Matrix4x4 trs = Matrix4x4::TRS({5, 6, -7}, Quaternion::Euler(10, 200, -30), {1.5f, 2, 0.25f});
    const Matrix4x4 inverse = trs.Inverse();
    for (const Vector3 p : {Vector3{0, 0, 0}, Vector3{1, 2, 3}, Vector3{-8, 0.5f, 4}}) {
        // The tolerance is wider because the inverse turns the z scale of 0.25 into 4 and enlarges
        // rounding errors with it.
        ExpectVectorNear(inverse.MultiplyPoint(trs.MultiplyPoint(p)), p, 1e-3f);
    }
    const Matrix4x4 product = trs * inverse;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_NEAR(product(row, column), row == column ? 1.0f : 0.0f, 1e-4f) << row << "," << column;
        }
    }
    // A zero scale on y flattens space, so the determinant is 0 and nothing can undo it; the
    // result is the zero matrix.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).Inverse(), Matrix4x4::zero) << "a singular matrix has no inverse";
    EXPECT_TRUE(Matrix4x4::identity.Inverse().IsIdentity());
}

TEST(Matrix4x4, TransposeSwapsRowsAndColumnsAndProductsCompose) {
    Matrix4x4 a;
    // Gives each element its own value, so a wrong index is visible: (1, 0) reads m[1] = 2 and (0,
    // 1) reads m[4] = 5.
    for (int i = 0; i < 16; ++i) a.m[i] = static_cast<float>(i + 1);
    const Matrix4x4 t = a.Transpose();
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) EXPECT_EQ(t(row, column), a(column, row));
    }
    EXPECT_EQ(a(1, 0), 2.0f) << "storage is column by column";
    EXPECT_EQ(a(0, 1), 5.0f);
    const Matrix4x4 move = Matrix4x4::Translate({1, 0, 0});
    const Matrix4x4 turn = Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0));
    // (move * turn) turns first, then moves.
    ExpectVectorNear((move * turn).MultiplyPoint(Vector3::forward), {2, 0, 0});
    // Moves first, to (1, 0, 1); the quarter turn then takes forward to right and right to back,
    // giving (1, 0, -1).
    ExpectVectorNear((turn * move).MultiplyPoint(Vector3::forward), {1, 0, -1});
    EXPECT_FLOAT_EQ(Matrix4x4::Scale({2, 3, 4}).Determinant(), 24.0f);
    EXPECT_EQ(a(4, 0), 0.0f) << "out-of-range reads are zero";
}

TEST(Matrix4x4, ProjectionsMapTheViewVolumeToClipSpace) {
    // The view looks along -z. With 90 degrees of height, half the height at distance 1 is 1, and
    // the aspect of 2 makes half the width 2, so (2, 1, -1) is a near corner. Depth runs from -1
    // at the near plane to 1 at the far plane.
    const Matrix4x4 perspective = Matrix4x4::Perspective(90.0f, 2.0f, 1.0f, 100.0f);
    ExpectVectorNear(perspective.MultiplyPoint({0, 0, -1}), {0, 0, -1});
    ExpectVectorNear(perspective.MultiplyPoint({0, 0, -100}), {0, 0, 1}, 1e-3f);
    ExpectVectorNear(perspective.MultiplyPoint({2, 1, -1}), {1, 1, -1});
    // Depth takes the same -1 to 1 range here, and the box edges at 4 and 2 land on 1.
    const Matrix4x4 ortho = Matrix4x4::Ortho(-4, 4, -2, 2, 0.1f, 10);
    ExpectVectorNear(ortho.MultiplyPoint({4, 2, -10}), {1, 1, 1}, 1e-4f);
    ExpectVectorNear(ortho.MultiplyPoint({-4, -2, -0.1f}), {-1, -1, -1}, 1e-4f);
}

}  // namespace
