using System;
using System.Collections;
using System.Runtime.Serialization;

namespace TavroEngine
{
    /// Stores a generic list as its count, an array of its elements and a
    /// zero version, under the names the list's own fields have.
    public class ListSurrogate : ISerializationSurrogate
    {
        public static readonly ISerializationSurrogate Default = new ListSurrogate();

        const string kCountName = "_size";
        const string kItemsName = "_items";
        const string kVersionName = "_version";

        public void GetObjectData(object obj, SerializationInfo info, StreamingContext context)
        {
            IList list = (IList)obj;
            Type elementType = obj.GetType().GetGenericArguments()[0];
            Array items = Array.CreateInstance(elementType, list.Count);
            list.CopyTo(items, 0);
            info.AddValue(kCountName, list.Count);
            info.AddValue(kItemsName, items, items.GetType());
            info.AddValue(kVersionName, 0);
        }

        // A new list is made and returned; the object handed in stays empty.
        public object SetObjectData(object obj, SerializationInfo info, StreamingContext context,
                                    ISurrogateSelector selector)
        {
            IList list = (IList)Activator.CreateInstance(obj.GetType());
            int count = info.GetInt32(kCountName);
            if (count == 0)
                return list;
            Array items = (Array)info.GetValue(kItemsName, typeof(Array));
            // At most the stored count, and never more than the array holds.
            int taken = Math.Min(count, items != null ? items.Length : 0);
            for (int i = 0; i < taken; i++)
                list.Add(items.GetValue(i));
            return list;
        }
    }
}
