using System;
using System.Collections;
using System.Collections.Generic;

/// The toolkit's growable list. Its backing array is reachable: geometry is
/// written element by element and the array itself is handed on by ToArray,
/// without a copy.
public class KitList<T> : IEnumerable<T>
{
    public T[] buffer;
    static readonly T[] kNoSlots = new T[0];
    public int size;

    const int kMinimumCapacity = 32;

    /// Indexes the backing array: slots past size but inside the capacity are
    /// readable and writable, as callers fill spare slots before counting them.
    public T this[int i]
    {
        // A list without a buffer has no slot at any index.
        get { return (buffer ?? kNoSlots)[i]; }
        set { (buffer ?? kNoSlots)[i] = value; }
    }

    void Grow()
    {
        // Doubling with a floor of 32; the whole old buffer moves, spare slots too.
        T[] grown = buffer != null ? new T[Math.Max(buffer.Length << 1, kMinimumCapacity)] : new T[kMinimumCapacity];
        if (buffer != null && buffer.Length > 0)
            buffer.CopyTo(grown, 0);
        buffer = grown;
    }

    public void Add(T item)
    {
        if (buffer == null || size == buffer.Length)
            Grow();
        buffer[size++] = item;
    }

    public void Remove(T item)
    {
        if (buffer == null)
            return;
        EqualityComparer<T> comparer = EqualityComparer<T>.Default;
        for (int i = 0; i < size; i++)
        {
            if (comparer.Equals(buffer[i], item))
            {
                RemoveSlot(i);
                return;
            }
        }
    }

    public void RemoveAt(int index)
    {
        if (index < 0)
            throw new ArgumentOutOfRangeException("index");
        if (buffer != null && index < size)
            RemoveSlot(index);
    }

    void RemoveSlot(int index)
    {
        --size;
        buffer[index] = default(T);
        for (int j = index; j < size; j++)
            buffer[j] = buffer[j + 1];
    }

    /// Empties the list and keeps the storage, so refilling does not allocate.
    public void Clear() { size = 0; }

    public void Release()
    {
        size = 0;
        buffer = null;
    }

    public void Trim()
    {
        if (size > 0)
        {
            if (size < buffer.Length)
            {
                T[] trimmed = new T[size];
                Array.Copy(buffer, trimmed, size);
                buffer = trimmed;
            }
        }
        else
            buffer = null;
    }

    /// Trims the storage in place and hands out the backing array itself: the
    /// caller and the list share it afterwards.
    public T[] ToArray()
    {
        Trim();
        return buffer;
    }

    public Enumerator GetEnumerator() { return new Enumerator(this); }
    IEnumerator<T> IEnumerable<T>.GetEnumerator() { return new Enumerator(this); }
    IEnumerator IEnumerable.GetEnumerator() { return new Enumerator(this); }

    /// Walks the elements in use, reading size before every step, so elements
    /// added or removed meanwhile are seen.
    public struct Enumerator : IEnumerator<T>
    {
        readonly KitList<T> list;
        int index;
        T current;

        internal Enumerator(KitList<T> list)
        {
            this.list = list;
            index = 0;
            current = default(T);
        }

        public T Current { get { return current; } }
        object IEnumerator.Current { get { return current; } }

        public bool MoveNext()
        {
            if (list == null || list.buffer == null || index >= list.size)
                return false;
            current = list.buffer[index++];
            return true;
        }

        public void Reset() { throw new NotSupportedException(); }

        public void Dispose() { index = int.MaxValue; }
    }
}
