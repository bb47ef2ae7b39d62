/*
 * Composes 2D affine transformations, multiplying each new operation from the left. Transform2D
 * gathers calls in plain fields, and BuildMatrix turns them into m_matrix when m_dirty is set. A
 * call the fields cannot express goes through SwitchToMatrix; from then on calls work on m_matrix
 * directly.
 */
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
    // Built in a local because writing into out would change factors still to be read when out is
    // a or b. Translate, Rotate and Scale rely on this.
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
    m_matrix.LoadIdentity();
}

void Transform2D::SwitchToMatrix()
{
    m_complex = true;
    // Brings the gathered fields into the matrix before the caller multiplies onto it; otherwise
    // the earlier operations would be lost.
    BuildMatrix();
}

void Transform2D::Translate(float x, float y)
{
    if (m_complex) {
        m_matrix.Translate(x, y);
        return;
    }
    m_dirty = true;
    // Translate(5, 0), RotateDegrees(90), Translate(0, 3) leaves m_transX at 5 and m_postTransY at
    // 3.
    if (!m_rotated && !m_scaled) {
        m_transX += x;
        m_transY += y;
    } else {
        m_postTransX += x;
        m_postTransY += y;
    }
}

void Transform2D::RotateDegrees(float degrees)
{
    const float radians = degrees * 0.017453292f;
    if (m_complex) {
        m_matrix.Rotate(radians);
    } else if (!m_scaled && m_postTransX == 0.0f && m_postTransY == 0.0f) {
        // A later turn would also have to turn the post-translation: only a matrix can say that.
        m_dirty = true;
        m_rotated = true;
        m_rot += radians;
    } else {
        SwitchToMatrix();
        m_matrix.Rotate(radians);
    }
}

void Transform2D::Scale(float sx, float sy)
{
    if (m_complex) {
        m_matrix.Scale(sx, sy);
        return;
    }
    // The simple form can scale only about the origin, before any turn; a negative factor only as a
    // plain mirror.
    // A post-translation would have to be scaled as well, which the simple form cannot do.
    const bool mirrorOk = sx >= 0.0f || m_scaleX * sx == -1.0f;
    // From m_scaleX 1, an sx of -1 passes as a mirror, while -2 goes to the matrix.
    if (!m_rotated && m_transX == 0.0f && m_transY == 0.0f && m_postTransX == 0.0f && m_postTransY == 0.0f &&
        mirrorOk && sy >= 0.0f) {
        m_dirty = true;
        m_scaled = true;
        m_scaleX *= sx;
        m_scaleY *= sy;
        return;
    }
    SwitchToMatrix();
    m_matrix.Scale(sx, sy);
}

void Transform2D::BuildMatrix()
{
    if (!m_dirty)
        return;
    m_dirty = false;
    m_matrix.LoadIdentity();
    m_matrix.m[0][2] = m_transX;
    m_matrix.m[1][2] = m_transY;
    // A scale can be written straight into the diagonal, because Scale keeps the simple form only
    // while the first offset is zero. A turn has to be multiplied in so that it turns that offset
    // too: (5, 0) turned by 90 degrees becomes (0, -5).
    if (m_scaled) {
        m_matrix.m[0][0] = m_scaleX;
        m_matrix.m[1][1] = m_scaleY;
    } else if (m_rotated) {
        m_matrix.Rotate(m_rot);
    }
    if (m_postTransX != 0.0f || m_postTransY != 0.0f)
        m_matrix.Translate(m_postTransX, m_postTransY);
}

} // namespace Vyrn
