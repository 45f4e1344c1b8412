using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;
using Random = TavroEngine.Random;

namespace TavroEngineTests
{
    [TestGroup("Random")]
    public class RandomRotationTests
    {
        [Test]
        public void RotationsAreUnitWithNonNegativeW()
        {
            Random.seed = 7;
            for (int i = 0; i < 200; i++)
            {
                foreach (Quaternion q in new Quaternion[] { Random.rotation, Random.rotationUniform })
                {
                    Assert.IsTrue(q.w >= 0f, q.ToString());
                    Assert.AreNear(1.0, Math.Sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w), 1e-5, q.ToString());
                }
            }
        }

        [Test]
        public void RotationsFollowTheirDraws()
        {
            const float twoPi = 6.2831855f;
            for (int seed = 0; seed < 20; seed++)
            {
                Random.seed = seed;
                float[] u = { Random.value, Random.value, Random.value, Random.value };
                Random.seed = seed;
                Quaternion q = Random.rotation;
                var raw = new Vector4((1f - u[0]) - u[0], (1f - u[1]) - u[1], (1f - u[2]) - u[2], (1f - u[3]) - u[3]);
                float n = raw.magnitude;
                Vector4 expected = n < 1e-5f ? new Vector4(0f, 0f, 0f, 1f) : raw / n;
                if (expected.w < 0f)
                    expected = -expected;
                MathAssert.Near(new Quaternion(expected.x, expected.y, expected.z, expected.w), q, 1e-6, "seed " + seed);

                Random.seed = seed;
                q = Random.rotationUniform;
                float t = 1f - u[0];
                float a1 = twoPi * (1f - u[1]);
                float a2 = twoPi * (1f - u[2]);
                float r1 = (float)Math.Sqrt(1f - t), r2 = (float)Math.Sqrt(t);
                var uniform = new Quaternion(r1 * (float)Math.Sin(a1), r1 * (float)Math.Cos(a1), r2 * (float)Math.Sin(a2),
                                             r2 * (float)Math.Cos(a2));
                if (uniform.w < 0f)
                    uniform = new Quaternion(-uniform.x, -uniform.y, -uniform.z, -uniform.w);
                MathAssert.Near(uniform, q, 1e-5, "uniform, seed " + seed);
            }
        }

        [Test]
        public void SeededSequencesRepeat()
        {
            var first = new List<object>();
            var second = new List<object>();
            foreach (var list in new[] { first, second })
            {
                Random.seed = 1234;
                list.Add(Random.rotation);
                list.Add(Random.rotationUniform);
                list.Add(Random.insideUnitSphere);
                list.Add(Random.onUnitSphere);
                list.Add(Random.insideUnitCircle);
                list.Add(Random.RandomRange(0, 10));
                list.Add(Random.RandomRange(0f, 1f));
            }
            Assert.AreSequenceEqual(first, second);
        }

        [Test]
        public void RotationTakesFourDrawsAndUniformRotationThree()
        {
            Random.seed = 99;
            Quaternion unused = Random.rotation;
            int afterFour = Random.seed;
            Random.seed = 99;
            float sum = 0f;
            for (int i = 0; i < 4; i++)
                sum += Random.value;
            Assert.AreEqual(afterFour, Random.seed);

            Random.seed = 99;
            unused = Random.rotationUniform;
            int afterThree = Random.seed;
            Random.seed = 99;
            for (int i = 0; i < 3; i++)
                sum += Random.value;
            Assert.AreEqual(afterThree, Random.seed);
            Assert.IsTrue(sum >= 0f);
        }
    }
}
