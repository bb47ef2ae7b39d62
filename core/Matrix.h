#pragma once
// 2D affine transformations: the 3x3 float matrix and a transform that stays in a cheap simple form
// (offset, one turn or one scale, offset) for as long as it can, becoming a full matrix only when the
// operations demand it.
//
// Points are column vectors (x, y, 1) transformed as M * p: the translation is the third column.
// Operations compose in the order of the calls (each new one multiplies from the left), so
// Scale, then RotateDegrees, then Translate scales a point first, turns it, then moves it.

namespace Vyrn {

struct Matrix3 {
    // m[row][column]. No constructor: users fill it (LoadIdentity is there for that).
    float m[3][3];

    void LoadIdentity();
    // out = a * b. out may be a or b.
    static void Multiply(Matrix3& out, const Matrix3& a, const Matrix3& b);
    // this = T(x, y) * this.
    void Translate(float x, float y);
    // this = R(angle) * this with R = [[cos, sin, 0], [-sin, cos, 0], [0, 0, 1]]: a turn maps (x, y)
    // to (x cos a + y sin a, -x sin a + y cos a).
    void Rotate(float radians);
    // this = diag(sx, sy, 1) * this.
    void Scale(float sx, float sy);
    // M * (x, y, 1).
    void TransformPoint(float x, float y, float& outX, float& outY) const;
};

class Transform2D {
public:
    Transform2D();

    void Translate(float x, float y);
    void RotateDegrees(float degrees);
    void Scale(float sx, float sy);
    // Brings m_matrix up to date with the simple form; call before reading the matrix.
    void BuildMatrix();

    // Valid when m_dirty is clear or in full-matrix mode.
    Matrix3 m_matrix;
    // The simple form changed since the matrix was last built.
    bool m_dirty = true;
    // Full-matrix mode: the transformation lives in m_matrix only.
    bool m_complex = false;
    bool m_rotated = false;
    bool m_scaled = false;
    // Simple form: translate by m_transX/Y, then turn by m_rot or scale by m_scaleX/Y (never both),
    // then translate by m_postTransX/Y.
    float m_transX = 0.0f;
    float m_transY = 0.0f;
    float m_postTransX = 0.0f;
    float m_postTransY = 0.0f;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_rot = 0.0f; // radians

private:
    void SwitchToMatrix();
};

} // namespace Vyrn
