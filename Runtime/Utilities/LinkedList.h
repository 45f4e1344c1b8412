#pragma once

// Intrusive doubly linked list: the element's links live inside the listed
// object. The head is an element of the same shape, linked in a circle with
// the elements; an empty list's head points to itself both ways.

#include <cstddef>

class ListElement
{
public:
    ListElement() : m_Prev(nullptr), m_Next(nullptr) {}
    ~ListElement() { RemoveFromList(); }
    // Copies are never linked: the links belong to one list position.
    ListElement(const ListElement&) : m_Prev(nullptr), m_Next(nullptr) {}
    ListElement& operator=(const ListElement&) { return *this; }

    bool IsInList() const { return m_Prev != nullptr; }
    void RemoveFromList()
    {
        if (!IsInList())
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = nullptr;
        m_Next = nullptr;
    }
    // Links this (unlinked) element just before `position`.
    void InsertBefore(ListElement* position)
    {
        m_Prev = position->m_Prev;
        m_Next = position;
        m_Prev->m_Next = this;
        position->m_Prev = this;
    }
    ListElement* GetPrev() const { return m_Prev; }
    ListElement* GetNext() const { return m_Next; }

protected:
    template <typename T>
    friend class LinkedList;
    ListElement* m_Prev;
    ListElement* m_Next;
};

// An element embedded in (or derived into) an object of type T.
template <typename T>
class LinkedListElement : public ListElement
{
public:
    LinkedListElement() : m_Data(nullptr) {}
    explicit LinkedListElement(T* data) : m_Data(data) {}
    void SetData(T* data) { m_Data = data; }
    T* GetData() const { return m_Data; }
    T& operator*() const { return *m_Data; }
    T* operator->() const { return m_Data; }

private:
    T* m_Data;
};

template <typename T>
class LinkedList
{
public:
    typedef LinkedListElement<T> Element;

    class iterator
    {
    public:
        explicit iterator(ListElement* node = nullptr) : m_Node(node) {}
        Element& operator*() const { return *static_cast<Element*>(m_Node); }
        Element* operator->() const { return static_cast<Element*>(m_Node); }
        iterator& operator++()
        {
            m_Node = m_Node->GetNext();
            return *this;
        }
        iterator& operator--()
        {
            m_Node = m_Node->GetPrev();
            return *this;
        }
        bool operator==(const iterator& o) const { return m_Node == o.m_Node; }
        bool operator!=(const iterator& o) const { return m_Node != o.m_Node; }
        Element* GetNode() const { return static_cast<Element*>(m_Node); }
        // The end's node is the head, which is no Element: casting it to one
        // is undefined.
        ListElement* GetListNode() const { return m_Node; }

    private:
        ListElement* m_Node;
    };

    LinkedList() { m_Root.m_Prev = m_Root.m_Next = &m_Root; }
    ~LinkedList() { clear(); }
    LinkedList(const LinkedList&) = delete;
    LinkedList& operator=(const LinkedList&) = delete;

    bool empty() const { return m_Root.m_Next == &m_Root; }
    iterator begin() { return iterator(m_Root.m_Next); }
    iterator end() { return iterator(&m_Root); }
    Element& front() { return *static_cast<Element*>(m_Root.m_Next); }
    Element& back() { return *static_cast<Element*>(m_Root.m_Prev); }

    void push_back(Element& element) { insert(end(), element); }
    void push_front(Element& element) { insert(begin(), element); }

    // Moves the element (from any list) to just before `position`.
    void insert(iterator position, Element& element)
    {
        ListElement* before = position.GetListNode();
        if (before == &element)
            return;
        element.RemoveFromList();
        element.InsertBefore(before);
    }

    void erase(iterator position) { position->RemoveFromList(); }

    // Moves every element of `other`, in order, to the end of this list.
    void append(LinkedList& other)
    {
        if (&other == this)
            return;
        while (!other.empty())
            push_back(other.front());
    }

    void clear()
    {
        ListElement* node = m_Root.m_Next;
        while (node != &m_Root)
        {
            ListElement* next = node->m_Next;
            node->m_Prev = nullptr;
            node->m_Next = nullptr;
            node = next;
        }
        m_Root.m_Prev = m_Root.m_Next = &m_Root;
    }

    size_t size() const
    {
        size_t count = 0;
        for (const ListElement* node = m_Root.m_Next; node != &m_Root; node = node->m_Next)
            ++count;
        return count;
    }

    void swap(LinkedList& other)
    {
        if (&other == this)
            return;
        ListElement* first = m_Root.m_Next;
        ListElement* last = m_Root.m_Prev;
        bool wasEmpty = empty();
        Relink(m_Root, other.m_Root);
        if (wasEmpty)
            other.m_Root.m_Prev = other.m_Root.m_Next = &other.m_Root;
        else
        {
            other.m_Root.m_Next = first;
            other.m_Root.m_Prev = last;
            first->m_Prev = &other.m_Root;
            last->m_Next = &other.m_Root;
        }
    }

private:
    // Makes `root` take the elements of `source`'s list (but leaves source's
    // own links for the caller to rewrite).
    static void Relink(ListElement& root, ListElement& source)
    {
        if (source.m_Next == &source)
        {
            root.m_Prev = root.m_Next = &root;
            return;
        }
        root.m_Next = source.m_Next;
        root.m_Prev = source.m_Prev;
        root.m_Next->m_Prev = &root;
        root.m_Prev->m_Next = &root;
    }

    ListElement m_Root;
};
