#include "core/Matrix.h"

#include <cmath>

namespace Vyrn {

void Matrix3::LoadIdentity()
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = r == c ? 1.0f : 0.0f;
}

void Matrix3::Multiply(Matrix3& out, const Matrix3& a, const Matrix3& b)
{
    Matrix3 product;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            product.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c];
    out = product;
}

void Matrix3::Translate(float x, float y)
{
    Matrix3 t;
    t.LoadIdentity();
    t.m[0][2] = x;
    t.m[1][2] = y;
    Multiply(*this, t, *this);
}

void Matrix3::Rotate(float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    Matrix3 r;
    r.LoadIdentity();
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    Multiply(*this, r, *this);
}

void Matrix3::Scale(float sx, float sy)
{
    Matrix3 d;
    d.LoadIdentity();
    d.m[0][0] = sx;
    d.m[1][1] = sy;
    Multiply(*this, d, *this);
}

void Matrix3::TransformPoint(float x, float y, float& outX, float& outY) const
{
    outX = m[0][0] * x + m[0][1] * y + m[0][2];
    outY = m[1][0] * x + m[1][1] * y + m[1][2];
}

Transform2D::Transform2D()
{
    mMatrix.LoadIdentity();
}

void Transform2D::SwitchToMatrix()
{
    mComplex = true;
    BuildMatrix();
}

void Transform2D::Translate(float x, float y)
{
    if (mComplex) {
        mMatrix.Translate(x, y);
        return;
    }
    mDirty = true;
    if (!mRotated && !mScaled) {
        mTransX += x;
        mTransY += y;
    } else {
        mPostTransX += x;
        mPostTransY += y;
    }
}

void Transform2D::RotateDegrees(float degrees)
{
    const float radians = degrees * 0.017453292f;
    if (mComplex) {
        mMatrix.Rotate(radians);
    } else if (!mScaled && mPostTransX == 0.0f && mPostTransY == 0.0f) {
        // A later turn would also have to turn the post-translation: only a matrix can say that.
        mDirty = true;
        mRotated = true;
        mRot += radians;
    } else {
        SwitchToMatrix();
        mMatrix.Rotate(radians);
    }
}

void Transform2D::Scale(float sx, float sy)
{
    if (mComplex) {
        mMatrix.Scale(sx, sy);
        return;
    }
    // The simple form can scale only about the origin, before any turn; a negative factor only as a
    // plain mirror.
    // A post-translation would have to be scaled as well, which the simple form cannot do.
    const bool mirrorOk = sx >= 0.0f || mScaleX * sx == -1.0f;
    if (!mRotated && mTransX == 0.0f && mTransY == 0.0f && mPostTransX == 0.0f && mPostTransY == 0.0f &&
        mirrorOk && sy >= 0.0f) {
        mDirty = true;
        mScaled = true;
        mScaleX *= sx;
        mScaleY *= sy;
        return;
    }
    SwitchToMatrix();
    mMatrix.Scale(sx, sy);
}

void Transform2D::BuildMatrix()
{
    if (!mDirty)
        return;
    mDirty = false;
    mMatrix.LoadIdentity();
    mMatrix.m[0][2] = mTransX;
    mMatrix.m[1][2] = mTransY;
    if (mScaled) {
        mMatrix.m[0][0] = mScaleX;
        mMatrix.m[1][1] = mScaleY;
    } else if (mRotated) {
        mMatrix.Rotate(mRot);
    }
    if (mPostTransX != 0.0f || mPostTransY != 0.0f)
        mMatrix.Translate(mPostTransX, mPostTransY);
}

} // namespace Vyrn
