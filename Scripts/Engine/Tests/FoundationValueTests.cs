using System;
using System.Collections;
using System.Collections.Generic;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

namespace TavroEngineTests
{
    [TestGroup("FoundationValues")]
    public class FoundationValueTests
    {
        static void AssertInvalid(Action action)
        {
            TavroException e = Assert.Throws<TavroException>(action);
            Assert.AreEqual("Invalid key/value type.", e.Message);
        }

        [Test]
        public void PlatformValuesBecomeTheirManagedKinds()
        {
            object[][] cases = {
                new object[] { "\"text\"", "text" },
                new object[] { "5", 5 },
                new object[] { "4294967301", 4294967301L },
                new object[] { "1.5", 1.5 },
                new object[] { "{\"$float\": 0.25}", 0.25f },
                new object[] { "true", true },
                new object[] { "{\"$date\": 0}", new DateTime(2001, 1, 1, 0, 0, 0) },
                new object[] { "{\"$date\": 1.5}", new DateTime(2001, 1, 1, 0, 0, 1).AddMilliseconds(500) },
            };
            foreach (object[] c in cases)
            {
                object value = DeviceKitHost.FromFoundation((string)c[0]);
                Assert.AreEqual(c[1].GetType(), value.GetType(), (string)c[0]);
                Assert.AreEqual(c[1], value, (string)c[0]);
            }
        }

        [Test]
        public void DictionariesDropNumbersOfOtherKinds()
        {
            Hashtable table = (Hashtable)DeviceKitHost.FromFoundation(
                "{\"name\": \"x\", \"count\": 3, \"small\": {\"$short\": 2}, \"list\": [1, {\"$short\": 4}, \"b\"]}");
            Assert.AreEqual(3, table.Count);
            Assert.AreEqual("x", table["name"]);
            Assert.AreEqual(3, table["count"]);
            ArrayList list = (ArrayList)table["list"];
            Assert.AreSequenceEqual(new object[] { 1, "b" }, list);
        }

        [Test]
        public void DataBecomesAListOfBoxedBytes()
        {
            object value = DeviceKitHost.FromFoundation("{\"$data\": [1, 2, 255]}");
            Assert.IsTrue(value is ArrayList, value.GetType().ToString());
            Assert.AreSequenceEqual(new object[] { (byte)1, (byte)2, (byte)255 }, (ArrayList)value);
        }

        [Test]
        public void UnsupportedPlatformValuesRaise()
        {
            AssertInvalid(() => DeviceKitHost.FromFoundation("{\"a\": null}"));
            AssertInvalid(() => DeviceKitHost.FromFoundation("[null]"));
            // Dates past either end of DateTime's range.
            AssertInvalid(() => DeviceKitHost.FromFoundation("{\"$date\": 1e300}"));
            AssertInvalid(() => DeviceKitHost.FromFoundation("{\"$date\": -1e300}"));
            AssertInvalid(() => DeviceKitHost.FromFoundation("{\"$date\": -63113904001}"));
            AssertInvalid(() => DeviceKitHost.SelfHoldingArray());
        }

        [Test]
        public void ManagedValuesBecomeTheirPlatformKinds()
        {
            object[][] cases = {
                new object[] { "text", "\"text\"" },
                new object[] { 5, "i5" },
                // This platform's integer is 64 bits wide: nothing is cut.
                new object[] { (1L << 32) + 5, "q4294967301" },
                new object[] { 0.25f, "f0.25" },
                new object[] { 1.5, "d1.5" },
                new object[] { true, "c1" },
                new object[] { new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc), "@0" },
                new object[] { new DateTime(2001, 1, 1, 0, 0, 2, DateTimeKind.Utc), "@2" },
                new object[] { new ArrayList { (byte)1, (byte)2, (byte)3 }, "<010203>" },
                new object[] { new List<byte> { 7 }, "<07>" },
                new object[] { new ArrayList(), "[]" },
                new object[] { new ArrayList { 1, null, "a" }, "[i1,\"a\"]" },
                new object[] { new object[] { 2, new ArrayList { 3 } }, "[i2,[i3]]" },
                new object[] { new Hashtable { { "a", 1 }, { "b", null } }, "{\"a\":i1}" },
                new object[] { new Dictionary<string, object> { { "k", "v" } }, "{\"k\":\"v\"}" },
            };
            foreach (object[] c in cases)
                Assert.AreEqual(c[1], DeviceKitHost.DescribeAsFoundation(c[0]), c[1].ToString());
            Assert.AreEqual("nil", DeviceKitHost.DescribeAsFoundation(null));
        }

        [Test]
        public void LocalDatesAreSentInUniversalTime()
        {
            DateTime local = new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc).ToLocalTime();
            Assert.AreEqual("@0", DeviceKitHost.DescribeAsFoundation(local));
        }

        [Test]
        public void UnsupportedManagedValuesRaise()
        {
            AssertInvalid(() => DeviceKitHost.DescribeAsFoundation(new Hashtable { { 1, "a" } }));
            AssertInvalid(() => DeviceKitHost.DescribeAsFoundation(new ArrayList { (byte)1, (byte)2, "x" }));
            AssertInvalid(() => DeviceKitHost.DescribeAsFoundation((short)3));
            AssertInvalid(() => DeviceKitHost.DescribeAsFoundation(new object()));
            ArrayList selfHolding = new ArrayList();
            selfHolding.Add(selfHolding);
            AssertInvalid(() => DeviceKitHost.DescribeAsFoundation(selfHolding));
            Hashtable table = new Hashtable();
            table["me"] = table;
            AssertInvalid(() => DeviceKitHost.DescribeAsFoundation(table));
        }
    }
}
