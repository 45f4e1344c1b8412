using System;
using System.Collections.Generic;
using System.Runtime.Serialization;

namespace TavroEngine
{
    /// Stores a generic dictionary the way the dictionary itself does, and
    /// reads it back into a new dictionary with the stored comparer.
    public class DictionarySurrogate<TKey, TValue> : ISerializationSurrogate
    {
        // The names under which the class library's dictionary stores these.
        const string kComparerName = "Comparer";
        const string kPairsName = "KeyValuePairs";

        public void GetObjectData(object obj, SerializationInfo info, StreamingContext context)
        {
            ((Dictionary<TKey, TValue>)obj).GetObjectData(info, context);
        }

        public object SetObjectData(object obj, SerializationInfo info, StreamingContext context,
                                    ISurrogateSelector selector)
        {
            var comparer = (IEqualityComparer<TKey>)info.GetValue(kComparerName, typeof(IEqualityComparer<TKey>));
            var dictionary = new Dictionary<TKey, TValue>(comparer);
            if (info.MemberCount > 3)
            {
                var pairs = (KeyValuePair<TKey, TValue>[])info.GetValue(kPairsName,
                                                                        typeof(KeyValuePair<TKey, TValue>[]));
                if (pairs != null)
                {
                    foreach (KeyValuePair<TKey, TValue> pair in pairs)
                        dictionary.Add(pair.Key, pair.Value);
                }
            }
            return dictionary;
        }
    }
}
