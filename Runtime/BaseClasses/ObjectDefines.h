#pragma once

// Declarations every registered engine class repeats. A class's header puts
// REGISTER_DERIVED_CLASS (and, when serializable, DECLARE_OBJECT_SERIALIZE)
// in its body; its source file puts IMPLEMENT_CLASS (or
// IMPLEMENT_ABSTRACT_CLASS) and IMPLEMENT_OBJECT_SERIALIZE. Every class also
// needs the constructor (MemLabelId, ObjectCreationMode).

// In the class body.
#define REGISTER_DERIVED_CLASS(NAME, PARENT)                                   \
public:                                                                        \
    typedef PARENT Super;                                                      \
    static ClassID GetClassIDStatic();                                         \
    static const char* GetClassStringStatic() { return #NAME; }                \
    static bool IsAbstract();                                                  \
    static Object* Produce##NAME(MemLabelId label, ObjectCreationMode mode);   \
    static void RegisterClass();                                               \
    ClassID GetClassID() const override { return GetClassIDStatic(); }         \
                                                                               \
private:

// In the source file. The register callback registers the parent first when
// it has no record yet, so parents always precede their children.
#define IMPLEMENT_CLASS_COMMON(NAME, CLASSID, ABSTRACT, FACTORY)                         \
    ClassID NAME::GetClassIDStatic() { return CLASSID; }                                 \
    bool NAME::IsAbstract() { return ABSTRACT; }                                         \
    void NAME::RegisterClass()                                                           \
    {                                                                                    \
        if (Object::ClassIDToClassInfo(Super::GetClassIDStatic()) == nullptr)            \
            Super::RegisterClass();                                                      \
        Object::AddClassToRegistry(CLASSID, Super::GetClassIDStatic(), #NAME, int(sizeof(NAME)), \
                                   FACTORY, ABSTRACT);                                   \
    }

#define IMPLEMENT_CLASS(NAME, CLASSID)                                                  \
    Object* NAME::Produce##NAME(MemLabelId label, ObjectCreationMode mode)               \
    {                                                                                    \
        return Object::ProduceHelper<NAME>(label, mode);                                 \
    }                                                                                    \
    IMPLEMENT_CLASS_COMMON(NAME, CLASSID, false, &NAME::Produce##NAME)

// Abstract classes have no factory: creation by class ID gives null.
#define IMPLEMENT_ABSTRACT_CLASS(NAME, CLASSID)                                          \
    Object* NAME::Produce##NAME(MemLabelId, ObjectCreationMode) { return nullptr; }      \
    IMPLEMENT_CLASS_COMMON(NAME, CLASSID, true, nullptr)

// Serialization: one templated Transfer routine per class, reached through the
// four transfer slots. The type-tree slot opens the root node "Base" named
// after the class around the routine.
#define DECLARE_OBJECT_SERIALIZE(NAME)                                         \
public:                                                                        \
    template<class TransferFunction>                                           \
    void Transfer(TransferFunction& transfer);                                 \
    void TransferWrite(BinaryTransferWriter& transfer) override;               \
    void TransferRead(BinaryTransferReader& transfer) override;                \
    void TransferRemap(PointerRemapTransfer& transfer) override;               \
    void TransferTypeTree(TypeTreeTransfer& transfer) override;                \
                                                                               \
private:

// Needs the visitors' headers (Runtime/Serialize) in the source file. The
// routine is instantiated for the four visitors here, so that subclasses in
// other files can start theirs with Super::Transfer.
#define IMPLEMENT_OBJECT_SERIALIZE(NAME)                                                 \
    template void NAME::Transfer<BinaryTransferWriter>(BinaryTransferWriter&);           \
    template void NAME::Transfer<BinaryTransferReader>(BinaryTransferReader&);           \
    template void NAME::Transfer<PointerRemapTransfer>(PointerRemapTransfer&);           \
    template void NAME::Transfer<TypeTreeTransfer>(TypeTreeTransfer&);                   \
    void NAME::TransferWrite(BinaryTransferWriter& transfer) { Transfer(transfer); }     \
    void NAME::TransferRead(BinaryTransferReader& transfer) { Transfer(transfer); }      \
    void NAME::TransferRemap(PointerRemapTransfer& transfer) { Transfer(transfer); }     \
    void NAME::TransferTypeTree(TypeTreeTransfer& transfer)                              \
    {                                                                                    \
        transfer.BeginField("Base", #NAME, this, 0);                                     \
        Transfer(transfer);                                                              \
        transfer.EndField();                                                             \
    }
