/*
 * Exercises the reference counting, QueryInterface answers and live-object accounting of the COM
 * base templates through small classes that combine the bases in different ways. An object made
 * with new is held through a raw pointer and ends itself when Release brings its count to 0, so
 * the tests balance references by hand and read the count from the return values. LiveObjectCount
 * is shared by the whole program; the tests therefore compare it with a value taken at their start
 * and do not assume that it begins at 0. The same count decides what DllCanUnloadNow answers.
 */
#include "core/CQV_ReferenceCountedObject.h"

#include <new>

#include <gtest/gtest.h>

#include "core/LiveObjects.h"
#include "qvplatform/faults.h"
#include "qvxerces/QVXMLExports.h"

namespace {

// {6E0B1D1A-3C55-4F0B-9A4E-2D8C1B7F3E91}: an interface of the tests only.
constexpr IID IID_ITestInterface = {0x6E0B1D1A, 0x3C55, 0x4F0B, {0x9A, 0x4E, 0x2D, 0x8C, 0x1B, 0x7F, 0x3E, 0x91}};

struct ITestInterface : IUnknown {
    virtual int Value() = 0;

protected:
    // Protected and not virtual, so that nobody can delete through an interface pointer; a holder
    // gives up its share with Release.
    ~ITestInterface() = default;
};

// Shaped like a node wrapper: the counted base first, then its own
// interface, answered from one table.
class CountedObject final : public CQV_ComObject<CountedObject, CQV_ReferenceCountedObject, ITestInterface> {
public:
    // IUnknown is mapped through the counted base and ITestInterface through its own, so the two
    // answers point to different subobjects of one object.
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CountedObject, IUnknown, CQV_ReferenceCountedObject),
        QV_INTERFACE_ENTRY(CountedObject, ITestInterface, ITestInterface),
    };

    // The flag must outlive the object, because the destructor writes through the pointer. Null
    // means that nobody wants to know.
    explicit CountedObject(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
    int Value() override { return 42; }

private:
    // Private, so a test can neither delete the object nor put it on the stack; the friend
    // declaration below gives the base template access to the destructor.
    ~CountedObject() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }
    friend ComObjectBase;

    bool* m_destroyed;
};

// Shaped like a node list: the same members without the counted base.
class ListLikeObject final
    : public CQV_ComObject<ListLikeObject, CQV_Object, ITestInterface, CountedReferences<1, LiveObject::Counted>> {
public:
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(ListLikeObject, IUnknown, ITestInterface),
        QV_INTERFACE_ENTRY(ListLikeObject, ITestInterface, ITestInterface),
    };
    int Value() override { return 7; }

private:
    ~ListLikeObject() = default;
    friend ComObjectBase;
};

// Shaped like an internal object: a reference count only, not counted as live.
class UncountedObject final
    : public CQV_ComObject<UncountedObject, ITestInterface, CountedReferences<0, LiveObject::NotCounted>> {
public:
    // ITestInterface is left out of the table although the class implements it, so QueryInterface
    // has an entry for IUnknown alone.
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(UncountedObject, IUnknown, ITestInterface),
    };
    int Value() override { return 0; }

private:
    ~UncountedObject() = default;
    friend ComObjectBase;
};

// Adds nothing to the base, so the tests see the base's own QueryInterface and failure state.
class PlainCountedObject final : public CQV_ReferenceCountedObject {};

TEST(CQV_ReferenceCountedObject, ANewObjectHasOneReferenceThatOneReleaseEnds)
{
    const ULONG before = LiveObjectCount();
    bool destroyed = false;
    auto* object = new CountedObject(&destroyed);
    EXPECT_EQ(object->ReferenceCountValue(), 1u);
    EXPECT_EQ(LiveObjectCount(), before + 1);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(LiveObjectCount(), before);
}

TEST(CQV_ReferenceCountedObject, AddRefAndReleaseAnswerTheCountAfterTheChange)
{
    auto* object = new CountedObject();
    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_EQ(object->Release(), 0u);
}

TEST(CQV_ReferenceCountedObject, TheBaseAnswersIUnknownOnly)
{
    auto* object = new PlainCountedObject();
    IUnknown* unknown = nullptr;
    EXPECT_EQ(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    EXPECT_EQ(unknown, static_cast<IUnknown*>(object));
    // The successful query added a reference: 1 from new and 1 for unknown. The Release that
    // follows brings the count back to 1.
    EXPECT_EQ(object->ReferenceCountValue(), 2u);
    unknown->Release();

    // Starts as its own address, a value that is not null, so the later check proves that the
    // failed query cleared it.
    void* other = &other;
    EXPECT_EQ(object->QueryInterface(IID_ITestInterface, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(object->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    EXPECT_EQ(object->ReferenceCountValue(), 1u);
    object->Release();
}

TEST(CQV_ReferenceCountedObject, EveryInterfaceSharesOneCountAndOneIdentity)
{
    auto* object = new CountedObject();
    ITestInterface* test = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_ITestInterface, reinterpret_cast<void**>(&test)), S_OK);
    EXPECT_EQ(test, static_cast<ITestInterface*>(object));
    EXPECT_EQ(test->Value(), 42);

    IUnknown* fromTest = nullptr;
    ASSERT_EQ(test->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&fromTest)), S_OK);
    // IUnknown is the counted base's table, whichever interface asks.
    EXPECT_EQ(fromTest, static_cast<IUnknown*>(static_cast<CQV_ReferenceCountedObject*>(object)));
    // Three references: the first from new, one for test and one for fromTest.
    EXPECT_EQ(object->ReferenceCountValue(), 3u);

    // The count runs 4, 3, 2, 1, 0 through three different pointers. A separate count per
    // interface would break this sequence.
    EXPECT_EQ(test->AddRef(), 4u);
    EXPECT_EQ(fromTest->Release(), 3u);
    EXPECT_EQ(test->Release(), 2u);
    EXPECT_EQ(test->Release(), 1u);
    EXPECT_EQ(object->Release(), 0u);
}

TEST(CQV_ReferenceCountedObject, AFailureStateStartsWithNoError)
{
    auto* object = new PlainCountedObject();
    EXPECT_EQ(object->LastError().GetCode(), 0u);
    EXPECT_TRUE(object->LastError().GetFunctionName().IsEmpty());
    EXPECT_TRUE(object->MessageText().IsEmpty());
    // Gives the object texts to own, so that the last Release has something to free.
    object->LastError().SetError(3, QV_TEXT("CQV_XMLDOMNode::AppendChild()"), nullptr);
    object->MessageText() = QV_TEXT("message");
    EXPECT_EQ(object->Release(), 0u);  // the texts go with the object (leak-checked)
}

TEST(LiveObjects, CountCountedObjectsWhateverTheirReferences)
{
    const ULONG before = LiveObjectCount();
    ComPtr<CountedObject> counted(new CountedObject());
    auto* listLike = new ListLikeObject();
    // Detach hands over the single reference as a raw pointer, which the Release at the end of the
    // test gives back.
    UncountedObject* uncounted = MakeObject<UncountedObject>().Detach();
    // Three objects were made but the count rises by 2, because UncountedObject is declared
    // NotCounted.
    EXPECT_EQ(LiveObjectCount(), before + 2);
    counted->AddRef();
    listLike->AddRef();
    EXPECT_EQ(LiveObjectCount(), before + 2);

    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    // Undoes the AddRef above by hand. The remaining reference belongs to the ComPtr, and Reset
    // drops it.
    EXPECT_EQ(counted->Release(), 1u);
    counted.Reset();
    EXPECT_EQ(listLike->Release(), 1u);
    EXPECT_EQ(LiveObjectCount(), before + 1);
    EXPECT_EQ(listLike->Release(), 0u);
    EXPECT_EQ(LiveObjectCount(), before);
    // An object outside the count does not keep the module loaded.
    EXPECT_EQ(DllCanUnloadNow(), before == 0 ? S_OK : S_FALSE);
    EXPECT_EQ(uncounted->Release(), 0u);
}

TEST(LiveObjects, AnObjectThatCannotBeMadeTakesNoShare)
{
    const ULONG before = LiveObjectCount();
    // The fault stays in force for both constructions below, until PlatformClearFaults.
    PlatformInjectFault(PlatformFault::Allocation, 0);
    EXPECT_THROW(new CountedObject(), std::bad_alloc);
    EXPECT_THROW(new ListLikeObject(), std::bad_alloc);
    PlatformClearFaults();
    EXPECT_EQ(LiveObjectCount(), before);
}

TEST(MakeObject, OwnsTheFirstReferenceWhateverTheStartingCount)
{
    const ComPtr<CountedObject> startsAtOne = MakeObject<CountedObject>();
    // UncountedObject starts its count at 0 and CountedObject at 1, yet both must come out of
    // MakeObject with exactly one reference.
    const ComPtr<UncountedObject> startsAtNone = MakeObject<UncountedObject>();
    EXPECT_EQ(startsAtOne->ReferenceCountValue(), 1u);
    EXPECT_EQ(startsAtNone->ReferenceCountValue(), 1u);
}

TEST(QueryInterfaceFromTable, AnswersEPointerAndENoInterfaceWithoutTouchingTheCount)
{
    auto* object = new ListLikeObject();
    void* out = &out;
    EXPECT_EQ(object->QueryInterface(IID_IQV_XMLSAXError, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(object->QueryInterface(IID_ITestInterface, nullptr), E_POINTER);
    // An answer of 0 shows that neither failed query left a reference behind.
    EXPECT_EQ(object->Release(), 0u);
}

}  // namespace
