using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using TavroEngine;
using TavroTest;

namespace BehaviourTests
{
    [Serializable]
    public class SurrogateHolder
    {
        public List<int> numbers;
        public Dictionary<string, int> scores;
    }

    [TestGroup("ScriptFields")]
    public class CollectionSurrogateTests
    {
        static readonly StreamingContext kContext = new StreamingContext(StreamingContextStates.All);

        static ISerializationSurrogate Surrogate(Type type, out ISurrogateSelector selector)
        {
            return new CollectionSurrogateSelector().GetSurrogate(type, kContext, out selector);
        }

        [Test]
        public void OnlyGenericListsAndDictionariesHaveSurrogates()
        {
            ISurrogateSelector selector;
            Assert.IsNull(Surrogate(typeof(int[]), out selector));
            Assert.IsNull(selector);
            Assert.IsNull(Surrogate(typeof(HashSet<int>), out selector));
            Assert.IsNull(selector);
            Assert.IsTrue(Surrogate(typeof(List<string>), out selector) is ListSurrogate);
            Assert.IsNotNull(selector);
            Assert.IsTrue(Surrogate(typeof(Dictionary<int, string>), out selector) is DictionarySurrogate<int, string>);
            Assert.Throws<NotImplementedException>(() => new CollectionSurrogateSelector().GetNextSelector());
        }

        [Test]
        public void ListsReadBackAsNewListsWithTheirElements()
        {
            var info = new SerializationInfo(typeof(List<string>), new FormatterConverter());
            ListSurrogate.Default.GetObjectData(new List<string> { "a", "b", "c" }, info, kContext);
            Assert.AreEqual(3, info.GetInt32("_size"));
            var empty = new List<string>();
            var read = (List<string>)ListSurrogate.Default.SetObjectData(empty, info, kContext, null);
            Assert.AreSequenceEqual(new[] { "a", "b", "c" }, read);
            Assert.AreEqual(0, empty.Count, "the object handed in is not filled");

            var none = new SerializationInfo(typeof(List<int>), new FormatterConverter());
            ListSurrogate.Default.GetObjectData(new List<int>(), none, kContext);
            var readNone = (List<int>)ListSurrogate.Default.SetObjectData(new List<int>(), none, kContext, null);
            Assert.AreEqual(0, readNone.Count);
            Assert.Throws<InvalidCastException>(() => ListSurrogate.Default.GetObjectData("text", none, kContext));
        }

        [Test]
        public void DictionariesKeepTheirComparer()
        {
            var source = new Dictionary<string, int>(StringComparer.OrdinalIgnoreCase) { { "East", 1 }, { "South", 2 } };
            var info = new SerializationInfo(source.GetType(), new FormatterConverter());
            var surrogate = new DictionarySurrogate<string, int>();
            surrogate.GetObjectData(source, info, kContext);
            var read = (Dictionary<string, int>)surrogate.SetObjectData(new Dictionary<string, int>(), info, kContext, null);
            Assert.AreEqual(2, read["SOUTH"], "the stored comparer is used");

            var empty = new SerializationInfo(source.GetType(), new FormatterConverter());
            empty.AddValue("Comparer", StringComparer.Ordinal, typeof(IEqualityComparer<string>));
            var readEmpty = (Dictionary<string, int>)surrogate.SetObjectData(null, empty, kContext, null);
            Assert.AreEqual(0, readEmpty.Count);
        }

        [Test]
        public void TheObjectSerializerUsesTheSelector()
        {
            var formatter = new BinaryFormatter { SurrogateSelector = new CollectionSurrogateSelector() };
            var stream = new MemoryStream();
            formatter.Serialize(stream, new SurrogateHolder {
                numbers = new List<int> { 3, 1, 4 },
                scores = new Dictionary<string, int> { { "north", 8 } } });
            stream.Position = 0;
            var read = (SurrogateHolder)formatter.Deserialize(stream);
            Assert.AreSequenceEqual(new[] { 3, 1, 4 }, read.numbers);
            Assert.AreEqual(8, read.scores["north"]);
        }
    }
}
