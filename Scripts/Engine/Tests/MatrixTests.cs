using System;
using TavroEngine;
using TavroTest;

namespace TavroEngineTests
{
    [TestGroup("Matrix4x4")]
    public class MatrixTests
    {
        static Matrix4x4 Sequence()
        {
            Matrix4x4 m = new Matrix4x4();
            for (int i = 0; i < 16; i++)
                m[i] = i + 1;
            return m;
        }

        [Test]
        public void ElementsAreColumnMajor()
        {
            Matrix4x4 m = Sequence();
            Assert.AreBitEqual(2f, m[1, 0], "second float");
            Assert.AreBitEqual(5f, m[0, 1], "fifth float");
            Assert.AreBitEqual(m[1, 0], m[1]);
            Assert.AreBitEqual(m[0, 1], m[4, 0], "the two-index form only computes the flat index");
            Assert.AreEqual(new Vector4(5f, 6f, 7f, 8f), m.GetColumn(1));
            Assert.AreEqual(new Vector4(2f, 6f, 10f, 14f), m.GetRow(1));
            Assert.Throws<IndexOutOfRangeException>(() => { float f = m[0, 4]; });
            Assert.Throws<IndexOutOfRangeException>(() => { float f = m[-1]; });
            Assert.Throws<IndexOutOfRangeException>(() => { float f = m[16]; });
            Assert.Throws<IndexOutOfRangeException>(() => m.GetRow(4));
            Matrix4x4 n = new Matrix4x4();
            Assert.Throws<IndexOutOfRangeException>(() => n.SetRow(4, new Vector4(1f, 2f, 3f, 4f)));
            // The first three components were stored before the fourth failed.
            Assert.AreBitEqual(1f, n[4]);
            Assert.AreBitEqual(2f, n[8]);
            Assert.AreBitEqual(3f, n[12]);
            n.SetColumn(0, new Vector4(9f, 8f, 7f, 6f));
            Assert.AreEqual(new Vector4(9f, 8f, 7f, 6f), n.GetColumn(0));
        }

        [Test]
        public void ProductsWithTheIdentityAndTransforms()
        {
            Matrix4x4 m = Sequence();
            Assert.IsTrue(Matrix4x4.identity * m == m && m * Matrix4x4.identity == m);
            Assert.IsTrue((Matrix4x4.identity * m).Equals(m));
            Matrix4x4 s = Matrix4x4.FromScale(new Vector3(2f, 3f, 4f));
            Assert.AreEqual(new Vector3(2f, 3f, 4f), s.MultiplyPointAffine(Vector3.one));
            Assert.AreEqual(new Vector4(2f, 3f, 4f, 5f), s * new Vector4(1f, 1f, 1f, 5f));
            Matrix4x4 p = Matrix4x4.Perspective(60f, 1.5f, 0.1f, 100f);
            Vector3 point = new Vector3(1f, 2f, -10f);
            Assert.IsFalse(p.MultiplyPointAffine(point) == p.MultiplyPointProjective(point), "affine ignores row 3");
            Vector4 h = p * new Vector4(point.x, point.y, point.z, 1f);
            MathAssert.Near(new Vector3(h.x / h.w, h.y / h.w, h.z / h.w), p.MultiplyPointProjective(point), 1e-6, "projective");
            Matrix4x4 t = Matrix4x4.TRS(new Vector3(5f, 6f, 7f), Quaternion.identity, Vector3.one);
            Assert.AreEqual(new Vector3(1f, 2f, 3f), t.MultiplyDirection(new Vector3(1f, 2f, 3f)));
            Assert.AreEqual(new Vector3(6f, 8f, 10f), t.MultiplyPointAffine(new Vector3(1f, 2f, 3f)));
        }

        [Test]
        public void TrsAgreesWithManagedRotationAndScale()
        {
            Vector3 position = new Vector3(1f, -2f, 3f);
            Quaternion rotation = Quaternion.FromEulerDegrees(30f, 45f, 60f);
            Vector3 scale = new Vector3(2f, 0.5f, 3f);
            Matrix4x4 trs = Matrix4x4.TRS(position, rotation, scale);
            Vector3[] points = { Vector3.zero, Vector3.one, new Vector3(-4f, 0.25f, 9f) };
            foreach (Vector3 p in points)
            {
                Vector3 managed = rotation * Vector3.ComponentProduct(scale, p) + position;
                MathAssert.Near(managed, trs.MultiplyPointAffine(p), 1e-5, "point " + p);
            }
            Assert.IsTrue(Matrix4x4.TRS(Vector3.zero, Quaternion.identity, Vector3.one).isIdentity);
            Matrix4x4 set = new Matrix4x4();
            set.SetTRS(position, rotation, scale);
            Assert.IsTrue(set.Equals(trs));
        }

        [Test]
        public void InverseTransposeAndIdentityTest()
        {
            Matrix4x4 trs = Matrix4x4.TRS(new Vector3(1f, 2f, 3f), Quaternion.AngleAxis(40f, Vector3.up), new Vector3(2f, 2f, 2f));
            MathAssert.Near(Matrix4x4.identity, trs * trs.inverted, 1e-5, "m * inverse");
            Matrix4x4 inverse;
            Assert.IsTrue(Matrix4x4.Invert(trs, out inverse));
            MathAssert.Near(Matrix4x4.identity, inverse * trs, 1e-5, "inverse * m");

            Matrix4x4 zero = Matrix4x4.zero;
            Assert.IsTrue(Matrix4x4.Inverse(zero).Equals(Matrix4x4.zero), "singular inverse is zero");
            Matrix4x4 garbage = Sequence();
            Assert.IsFalse(Matrix4x4.Invert(zero, out garbage));
            Assert.IsTrue(garbage.Equals(Matrix4x4.zero), "result of a failed inversion is zero");

            Matrix4x4 m = Sequence();
            Assert.AreBitEqual(m[1, 0], m.transposed[0, 1]);
            Assert.IsTrue(Matrix4x4.Transpose(m.transposed).Equals(m));

            Matrix4x4 nearly = Matrix4x4.identity;
            nearly[0, 1] = 0.000009f;
            Assert.IsTrue(nearly.isIdentity, "within the tolerance");
            nearly[0, 1] = 0.00001f;
            Assert.IsFalse(nearly.isIdentity, "the tolerance itself fails");
            Assert.IsFalse(new Matrix4x4().isIdentity);
        }

        [Test]
        public void ProjectionsFromNativeCode()
        {
            Matrix4x4 o = Matrix4x4.Ortho(-2f, 2f, -1f, 1f, 0.5f, 10f);
            Vector3 corner = o.MultiplyPointProjective(new Vector3(2f, 1f, -0.5f));
            Assert.AreBitEqual(1f, corner.x);
            Assert.AreBitEqual(1f, corner.y);
            Assert.AreBitEqual(0.5f, o[0, 0]);
            Matrix4x4 p = Matrix4x4.Perspective(90f, 2f, 1f, 100f);
            Assert.AreNear(0.5, p[0, 0], 1e-6, "cotangent over aspect");
            Assert.AreNear(1.0, p[1, 1], 1e-6);
            Assert.AreBitEqual(-1f, p[3, 2]);
        }

        [Test]
        public void ComparisonHashAndText()
        {
            Matrix4x4 a = Sequence();
            Matrix4x4 b = a;
            b[2, 3] += 1e-6f;
            Assert.IsTrue(a == b);
            Assert.IsFalse(a != b);
            Assert.IsFalse(a.Equals(b));
            Matrix4x4 d = new Matrix4x4();
            Assert.IsTrue(d == Matrix4x4.zero && d.Equals(Matrix4x4.zero));
            Assert.IsFalse(d == Matrix4x4.identity);
            Assert.IsFalse(d.Equals(Vector4.zero));
            // Worked out by hand from the column hashes (arithmetic right
            // shifts of negative column hashes included).
            Matrix4x4 signs = new Matrix4x4();
            signs.SetColumn(0, new Vector4(-2f, 0f, 0f, 0f));
            signs.SetColumn(2, new Vector4(0f, -3f, 0f, 0f));
            signs.SetColumn(3, new Vector4(0f, 0f, 0f, -0.5f));
            Matrix4x4 sameColumns = new Matrix4x4();
            for (int c = 0; c < 4; c++)
                sameColumns.SetColumn(c, new Vector4(0f, 1f, 0f, 0f));
            object[][] hashes = {
                new object[] { a, -456589312 },
                new object[] { Matrix4x4.identity, -879230976 },
                new object[] { sameColumns, 109051904 },
                new object[] { signs, 796917760 },
                new object[] { Matrix4x4.zero, 0 },
            };
            foreach (object[] c in hashes)
                Assert.AreEqual((int)c[1], ((Matrix4x4)c[0]).GetHashCode(), c[0].ToString());
            Matrix4x4 t = Matrix4x4.TRS(new Vector3(7f, 8f, 9f), Quaternion.identity, Vector3.one);
            string[] rows = t.ToString("F0").Split('\n');
            Assert.AreEqual("1\t0\t0\t7", rows[0]);
            Assert.AreEqual("0\t1\t0\t8", rows[1]);
            Assert.AreEqual("0\t0\t1\t9", rows[2]);
            Assert.AreEqual("0.00000\t0.00000\t0.00000\t1.00000", t.ToString().Split('\n')[3]);
        }
    }
}
