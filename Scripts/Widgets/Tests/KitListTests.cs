using System;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

namespace WidgetTests
{
    [TestGroup("WidgetKit")]
    public class KitListTests
    {
        static KitList<int> Filled(int count)
        {
            var list = new KitList<int>();
            for (int i = 0; i < count; i++)
                list.Add(i);
            return list;
        }

        [Test]
        public void GrowthDoublesFromThirtyTwoAndClearKeepsTheBuffer()
        {
            // elements added, capacity after
            int[,] cases = { { 1, 32 }, { 32, 32 }, { 33, 64 }, { 64, 64 }, { 65, 128 } };
            for (int i = 0; i < cases.GetLength(0); i++)
                Assert.AreEqual(cases[i, 1], Filled(cases[i, 0]).buffer.Length, "capacity after " + cases[i, 0]);

            KitList<int> list = Filled(40);
            int[] before = list.buffer;
            list.Clear();
            list.Add(7);
            Assert.IsTrue(ReferenceEquals(before, list.buffer), "Clear keeps the storage");
            Assert.AreEqual(1, list.size);
            Assert.AreEqual(1, list[1], "the spare slot past size still holds its old value");
            Assert.Throws<IndexOutOfRangeException>(() => { int x = list[64]; });
            // A list that never held anything has no slots either.
            KitList<int> empty = new KitList<int>();
            Assert.Throws<IndexOutOfRangeException>(() => { int x = empty[0]; });
            Assert.Throws<IndexOutOfRangeException>(() => { empty[0] = 1; });
        }

        [Test]
        public void ToArraySharesTheTrimmedBuffer()
        {
            KitList<int> list = Filled(3);
            int[] array = list.ToArray();
            Assert.AreEqual(3, array.Length);
            Assert.IsTrue(ReferenceEquals(array, list.buffer), "the list and the caller share the array");
            array[0] = 42;
            Assert.AreEqual(42, list[0]);

            var empty = new KitList<int>();
            empty.Add(1);
            empty.Clear();
            Assert.IsNull(empty.ToArray());
            Assert.IsNull(empty.buffer, "an empty list drops its buffer");

            KitList<int> full = Filled(32);
            int[] fullBuffer = full.buffer;
            Assert.IsTrue(ReferenceEquals(fullBuffer, full.ToArray()), "a full buffer is handed out as it is");
        }

        [Test]
        public void RemovalShiftsAndLeavesTheOldLastSlot()
        {
            var list = new KitList<string>();
            foreach (string s in new[] { "a", "b", "a", "c" })
                list.Add(s);
            list.Remove("a");
            Assert.AreEqual(3, list.size);
            Assert.AreSequenceEqual(new[] { "b", "a", "c" }, list);
            Assert.AreEqual("c", list[3], "the old last slot keeps its value");
            list.Remove("zzz");
            Assert.AreEqual(3, list.size);
            list.RemoveAt(3);
            Assert.AreEqual(3, list.size, "RemoveAt(size) does nothing");
            Assert.Throws<ArgumentOutOfRangeException>(() => list.RemoveAt(-1));
            list.RemoveAt(0);
            Assert.AreSequenceEqual(new[] { "a", "c" }, list);
            new KitList<string>().Remove("x");
            new KitList<string>().RemoveAt(0);
        }

        [Test]
        public void EnumerationSeesChangesAndCannotReset()
        {
            KitList<int> list = Filled(3);
            var seen = new List<int>();
            foreach (int v in list)
            {
                seen.Add(v);
                if (v == 0)
                    list.Add(9);
                if (v == 1)
                    list.RemoveAt(2);
            }
            Assert.AreSequenceEqual(new[] { 0, 1, 9 }, seen);
            Assert.AreEqual(0, new List<int>(new KitList<int>()).Count);
            IEnumerator<int> e = ((IEnumerable<int>)list).GetEnumerator();
            Assert.Throws<NotSupportedException>(() => e.Reset());
            list.Release();
            Assert.IsNull(list.buffer);
            Assert.AreEqual(0, list.size);
        }
    }
}
