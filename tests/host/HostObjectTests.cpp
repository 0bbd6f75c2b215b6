/*
 * Checks the host-side doubles themselves: the object factory, the collection, the error listener
 * and the diagnostics that watch reference counts. The tests build these objects on the stack,
 * drive them through their interfaces and read back the counters and recorded arguments. A stack
 * object starts at a count of one and must be back at one when it is destroyed, or the diagnostics
 * record a finding. A collection made by the factory is instead deleted by its last release.
 */
#include <gtest/gtest.h>

#include "qvcore/qvcore_testing.h"
#include "qvhost/HostCollection.h"
#include "qvhost/HostErrorListener.h"
#include "qvhost/HostObjectFactory.h"
#include "qvx_test.h"

namespace {

using qvhost::HostCollection;
using qvhost::HostErrorListener;
using qvhost::HostObjectDiagnostics;
using qvhost::HostObjectFactory;
using qvhost::Lifetime;
using qvx::test::HostStringPtr;

// A parse-error object with fixed contents, as the module would lend one.
class FixedError final : public qvhost::HostObject<IQV_XMLSAXError, IID_IQV_XMLSAXError> {
public:
    // The object lives on the test's stack, so a release down to zero must not delete it. The
    // count starts at one, held by the test.
    FixedError() : HostObject(Lifetime::OwnedByTest) {}

    HRESULT GetType(ULONG* type) override { return Give(type, ULONG{QVXML_SAXERROR_PARSE_EXCEPTION}); }
    HRESULT GetMessage(const XMLCh** message) override { return Give(message, QV_TEXT("unexpected end")); }
    HRESULT GetSystemId(const XMLCh** systemId) override { return Give(systemId, QV_TEXT("data.xml")); }
    HRESULT GetLineNumber(ULONG* line) override { return Give(line, ULONG{3}); }
    HRESULT GetColumnNumber(ULONG* column) override { return Give(column, ULONG{17}); }
    HRESULT SetType(ULONG) override { return E_NOTIMPL; }
    HRESULT SetMessage(const WCHAR*) override { return E_NOTIMPL; }
    HRESULT SetSystemId(const WCHAR*) override { return E_NOTIMPL; }
    HRESULT SetSAXException(const XERCES_CPP_NAMESPACE::SAXException&) override { return E_NOTIMPL; }
    HRESULT SetSAXParseException(const XERCES_CPP_NAMESPACE::SAXParseException&) override { return E_NOTIMPL; }

private:
    // T and V are deduced separately, which lets a string literal decay to a pointer and fill a
    // const XMLCh* slot. A null output gives E_POINTER and nothing is written.
    template <class T, class V>
    static HRESULT Give(T* out, V value)
    {
        if (out == nullptr)
            return E_POINTER;
        *out = value;
        return S_OK;
    }
};

TEST(HostObjectFactoryTest, MakesHostStringsThroughQvcoreAndCountsTheCalls)
{
    HostObjectFactory factory;
    HostStringPtr made;
    EXPECT_HR(S_OK, factory.CreateString(QV_TEXT("UTF-16LE"), made.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("UTF-16LE"), made);
    EXPECT_REF(made, 1u);
    EXPECT_EQ(QVCORE_TestLiveHostStrings(), 1u);
    HostStringPtr empty;
    // A null text is not an error: it makes an empty string, is recorded as "" and is counted by
    // NullTextCalls.
    EXPECT_HR(S_OK, factory.CreateString(nullptr, empty.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT(""), empty);
    EXPECT_HR(E_POINTER, factory.CreateString(QV_TEXT("x"), nullptr));

    // The call refused for its null output is counted and its text recorded too, hence three calls
    // for two strings.
    EXPECT_EQ(factory.CreateStringCalls(), 3u);
    EXPECT_EQ(factory.NullTextCalls(), 1u);
    EXPECT_EQ(factory.CreatedTexts(), (std::vector<WideString>{QV_TEXT("UTF-16LE"), QV_TEXT(""), QV_TEXT("x")}));
    EXPECT_EQ(factory.AddRefCalls(), 0u);
    EXPECT_EQ(factory.ReleaseCalls(), 0u);
    EXPECT_REF(&factory, 1u);
}

TEST(HostObjectFactoryTest, FailsCreateStringAfterTheChosenNumberOfSuccesses)
{
    HostObjectFactory factory;
    factory.FailCreateStringAfter(1, E_FAIL);
    HostStringPtr first;
    EXPECT_HR(S_OK, factory.CreateString(QV_TEXT("one"), first.Receive()));
    // Starts on a valid pointer, without a reference of its own, so the null check below proves
    // that a failing call clears its output.
    IQV_HostString* second = first.Get();
    EXPECT_HR(E_FAIL, factory.CreateString(QV_TEXT("two"), &second));
    EXPECT_EQ(second, nullptr);
    EXPECT_HR(E_FAIL, factory.CreateString(QV_TEXT("three"), &second));
    EXPECT_EQ(QVCORE_TestLiveHostStrings(), 1u);

    factory.FailCreateStringAfter(0);  // E_OUTOFMEMORY by default
    EXPECT_HR(E_OUTOFMEMORY, factory.CreateString(QV_TEXT("four"), &second));
    factory.FailCreateStringAfter(-1);
    HostStringPtr fifth;
    EXPECT_HR(S_OK, factory.CreateString(QV_TEXT("five"), fifth.Receive()));
    EXPECT_EQ(factory.CreateStringCalls(), 5u);
}

TEST(HostObjectFactoryTest, AQvcoreAllocationFailureReachesTheModuleAsAFailure)
{
    HostObjectFactory factory;
    QVCORE_TestFailAllocationsAfter(0);
    IQV_HostString* string = nullptr;
    EXPECT_HR(E_OUTOFMEMORY, factory.CreateString(QV_TEXT("x"), &string));
    EXPECT_EQ(string, nullptr);
}

TEST(HostObjectFactoryTest, AnswersItsInterfacesAndCountsReferenceCalls)
{
    HostObjectFactory factory;
    EXPECT_SUPPORTS(&factory, IID_IQV_ObjectFactory);
    EXPECT_SUPPORTS(&factory, IID_IUnknown);
    EXPECT_NOT_SUPPORTS(&factory, IID_IQV_HostString);
    // Each supported query takes one reference and gives it back, and the refused one takes none:
    // two of each. These are totals of calls, not the current count, which is still one, so the
    // next AddRef returns two.
    EXPECT_EQ(factory.AddRefCalls(), 2u);
    EXPECT_EQ(factory.ReleaseCalls(), 2u);
    EXPECT_EQ(factory.AddRef(), 2u);
    EXPECT_EQ(factory.RefCount(), 2u);
    EXPECT_EQ(factory.Release(), 1u);
    EXPECT_REF(&factory, 1u);
}

TEST(HostCollectionTest, FactoryCollectionsKeepTheirItemsAndDieAtTheLastRelease)
{
    HostObjectFactory factory;
    FixedError error;
    IQV_HostCollection* made = nullptr;
    ASSERT_HR(S_OK, factory.CreateCollection(&made));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(factory.CreateCollectionCalls(), 1u);
    EXPECT_EQ(HostObjectDiagnostics::LiveReleasedObjects(), 1u);
    EXPECT_REF(made, 1u);

    // Gives the concrete class for its counters without taking a reference; the single Release
    // below therefore still returns zero.
    HostCollection* collection = HostCollection::FromInterface(made);
    EXPECT_HR(S_OK, made->Add(&error));
    EXPECT_HR(S_OK, made->Add(&error));
    EXPECT_HR(E_POINTER, made->Add(nullptr));
    EXPECT_EQ(error.RefCount(), 3u) << "one reference per entry";
    ASSERT_EQ(collection->Count(), 2u);
    EXPECT_EQ(collection->Item(0), &error);
    // The refused null counts as a call but not as an entry: three calls, two entries.
    EXPECT_EQ(collection->AddCalls(), 3u);

    EXPECT_HR(S_OK, made->Clear());
    EXPECT_EQ(collection->Count(), 0u);
    EXPECT_EQ(error.RefCount(), 1u);
    EXPECT_EQ(collection->ClearCalls(), 1u);

    // Puts an item back so that destruction has a reference to give up. After the Release, made
    // and collection both dangle.
    EXPECT_HR(S_OK, made->Add(&error));
    EXPECT_EQ(made->Release(), 0u);
    EXPECT_EQ(HostObjectDiagnostics::LiveReleasedObjects(), 0u);
    EXPECT_EQ(error.RefCount(), 1u) << "destroying the collection releases its items";
}

TEST(HostCollectionTest, ReservedSlotsAreNotImplementedAndCreateCollectionCanFail)
{
    HostCollection collection;
    EXPECT_HR(E_NOTIMPL, collection.Reserved3());
    EXPECT_HR(E_NOTIMPL, collection.Reserved5());
    EXPECT_HR(E_NOTIMPL, collection.Reserved15());
    EXPECT_SUPPORTS(&collection, IID_IQV_HostCollection);

    HostObjectFactory factory;
    factory.FailCreateCollectionAfter(0, E_FAIL);
    IQV_HostCollection* made = &collection;
    EXPECT_HR(E_FAIL, factory.CreateCollection(&made));
    EXPECT_EQ(made, nullptr);
    // The injected E_FAIL is still in force, so the null output is judged first.
    EXPECT_HR(E_POINTER, factory.CreateCollection(nullptr));
}

TEST(HostErrorListenerTest, RecordsEachCallWithTheErrorReadDuringTheCall)
{
    HostErrorListener listener;
    FixedError error;
    EXPECT_HR(S_OK, listener.ResetErrors());
    EXPECT_HR(S_OK, listener.FatalError(&error));
    // Changes the answer of later calls only; the warning is recorded all the same.
    listener.AnswerWith(E_FAIL);
    EXPECT_HR(E_FAIL, listener.Warning(&error));

    using Method = HostErrorListener::Method;
    EXPECT_EQ(listener.Methods(), (std::vector<Method>{Method::ResetErrors, Method::FatalError, Method::Warning}));
    const HostErrorListener::Call& fatal = listener.Calls().at(1);
    EXPECT_EQ(fatal.error, &error);
    EXPECT_EQ(fatal.type, ULONG{QVXML_SAXERROR_PARSE_EXCEPTION});
    EXPECT_U16_EQ(QV_TEXT("unexpected end"), fatal.message);
    EXPECT_U16_EQ(QV_TEXT("data.xml"), fatal.systemId);
    EXPECT_EQ(fatal.line, 3u);
    EXPECT_EQ(fatal.column, 17u);
    // Taken during the call: one means the listener added no reference even while it read the
    // error.
    EXPECT_EQ(fatal.errorRefCount, 1u);
    EXPECT_EQ(listener.Calls().at(0).error, nullptr);
    EXPECT_EQ(error.RefCount(), 1u) << "the listener keeps no reference";
    EXPECT_SUPPORTS(&listener, IID_IQV_XMLDOMErrorListener);
}

TEST(HostObjectDiagnosticsTest, FindsOverReleasesAndTestObjectsLeftReferenced)
{
    {
        HostObjectFactory factory;
        factory.AddRef();  // never released: the module would still hold it
    }
    EXPECT_EQ(HostObjectDiagnostics::WrongCountsAtDestruction(), 1u);
    {
        HostObjectFactory factory;
        // The first Release gives up the initial reference, from one to zero. The second has
        // nothing to take and is the over-release. Destruction at zero is then the second wrong
        // count.
        EXPECT_EQ(factory.Release(), 0u);
        EXPECT_EQ(factory.Release(), 0u);
        EXPECT_EQ(factory.RefCount(), 0u) << "the count does not wrap";
    }
    EXPECT_EQ(HostObjectDiagnostics::OverReleases(), 1u);
    EXPECT_EQ(HostObjectDiagnostics::WrongCountsAtDestruction(), 2u);
    HostObjectDiagnostics::ResetFindings();
}

}  // namespace
