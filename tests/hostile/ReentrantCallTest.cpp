// Host objects that call back into the module while it calls them: a parse
// error listener during a load, a trace output during a SAX import. The
// object under the call stays alive until the call returns, and what would
// change it under the running parse is refused first.
#include <cstddef>
#include <filesystem>
#include <fstream>

#include "HostileTest.h"
#include "ReenteringHostObjects.h"
#include "SaxTest.h"
#include "qvxerces/IQV_XMLSAXHandler.h"

namespace qvx::test {

namespace {

using Method = ReenteringListener::Method;

// Well-formed up to a fatal error, after a DTD that the validation reports
// against: two errors (r is declared empty, c is not declared), then the
// fatal error.
constexpr WCHAR kBroken[] = QV_TEXT("<!DOCTYPE r [<!ELEMENT r EMPTY>]><r><c/></r><x");
constexpr std::size_t kBrokenProblems = 3;
constexpr ULONG kEverySeverity = 7;

class ReentrantLoadTest : public HostileDomTest {
protected:
    void SetUp() override
    {
        HostileDomTest::SetUp();
        if (HasFatalFailure())
            return;
        document = NewDocument();
        ASSERT_TRUE(document);
        ASSERT_HR(S_OK, document->SetParseErrorListener(&listener, kEverySeverity));
    }
    void TearDown() override
    {
        if (document)
            document->SetParseErrorListener(nullptr, 0);
        document.Reset();
        HostileDomTest::TearDown();
    }

    // A load of kBroken from memory or from a file, through the object's
    // pointer only: the test's reference may go during the call.
    HRESULT LoadBroken(IQV_XMLDOMDocument* target, bool fromFile)
    {
        if (!fromFile)
            return target->LoadDocumentFromMemory(MakeHostString(kBroken).Get());
        const std::filesystem::path path = TempPath("broken.xml");
        std::ofstream(path) << Utf8(kBroken);
        return target->LoadDocument(MakeHostString(path.string<WCHAR>()).Get());
    }

    ReenteringListener listener;
    DocumentPtr document;
};

struct ReleaseCase {
    const char* label;
    Method releaseIn;
    bool fromFile;
};

}  // namespace

TEST_F(ReentrantLoadTest, TheListenerMayReleaseTheLastReferenceDuringTheLoad)
{
    const ReleaseCase cases[] = {
        {"ResetErrors, from memory", Method::ResetErrors, false},
        {"ResetErrors, from a file", Method::ResetErrors, true},
        {"Error, from memory", Method::Error, false},
        {"FatalError, from memory", Method::FatalError, false},
        {"FatalError, from a file", Method::FatalError, true},
    };
    for (const ReleaseCase& each : cases) {
        SCOPED_TRACE(each.label);
        DocumentPtr loading = NewDocument();
        ASSERT_HR(S_OK, loading->SetParseErrorListener(&listener, kEverySeverity));
        int calls = 0;
        listener.OnCall([&](Method method) {
            ++calls;
            if (method == each.releaseIn)
                loading.Reset();
        });
        IQV_XMLDOMDocument* const target = loading.Get();
        RunBounded(each.label, [&] { EXPECT_HR(S_OK, LoadBroken(target, each.fromFile)); });
        EXPECT_FALSE(loading);
        // The listener heard the whole load: the reset, then every problem.
        EXPECT_EQ(1 + kBrokenProblems, static_cast<std::size_t>(calls));
        listener.OnCall(nullptr);
    }
}

TEST_F(ReentrantLoadTest, CreateDocumentDuringALoadIsRefusedAndChangesNothing)
{
    HRESULT created = S_OK;
    listener.OnCall([&](Method method) {
        if (method == Method::FatalError)
            created = document->CreateDocument(nullptr, MakeHostString(QV_TEXT("made")).Get(),
                                               MakeHostString(QV_TEXT("made")).Get(), nullptr, nullptr);
    });
    RunBounded("load", [&] { EXPECT_HR(S_OK, LoadBroken(document.Get(), false)); });
    EXPECT_HR(E_UNEXPECTED, created);
    // The load's own tree, and nothing left over from a tree made meanwhile.
    HostStringPtr name;
    ASSERT_HR(S_OK, DocumentElement(document)->GetNodeName(name.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("r"), name);
    listener.OnCall(nullptr);
}

TEST_F(ReentrantLoadTest, ANestedLoadIsRefusedBeforeItTouchesTheOuterLoadsProblems)
{
    HRESULT nestedMemory = S_OK;
    HRESULT nestedFile = S_OK;
    int resets = 0;
    listener.OnCall([&](Method method) {
        if (method == Method::ResetErrors)
            ++resets;
        if (method == Method::Error) {
            nestedMemory = document->LoadDocumentFromMemory(MakeHostString(QV_TEXT("<n/>")).Get());
            nestedFile = LoadBroken(document.Get(), true);
        }
    });
    RunBounded("load", [&] { EXPECT_HR(S_OK, LoadBroken(document.Get(), false)); });
    EXPECT_HR(E_UNEXPECTED, nestedMemory);
    EXPECT_HR(E_UNEXPECTED, nestedFile);
    EXPECT_EQ(1, resets);
    // Every problem of the outer load, in the collection it filled.
    EXPECT_EQ(kBrokenProblems, Problems(document).size());
    listener.OnCall(nullptr);
}

namespace {

// A SAX import with a trace of the test's own that calls back into the parser.
class ReentrantImportTest : public SaxTest {
protected:
    void TearDown() override
    {
        reentering.OnWrite(nullptr);
        SaxTest::TearDown();
    }

    IQV_XMLSAXHandler* TracedImport()
    {
        IQV_XMLSAXHandler* const import = MakeImport(2);
        if (import) {
            EXPECT_HR(S_OK, import->SetTrace(&reentering));
        }
        return import;
    }

    ReenteringTrace reentering;
};

constexpr WCHAR kRows[] = QV_TEXT("<t><r><a>1</a><b>2</b></r><r><a>3</a><b>4</b></r></t>");

}  // namespace

TEST_F(ReentrantImportTest, AHandlerOrAParseAskedForDuringAParseIsRefused)
{
    IQV_XMLSAXHandler* const import = TracedImport();
    ASSERT_TRUE(import);
    HRESULT handler = S_OK;
    HRESULT nestedString = S_OK;
    HRESULT nestedFile = S_OK;
    bool asked = false;
    reentering.OnWrite([&](const WCHAR*) {
        if (asked)
            return;
        asked = true;
        IQV_XMLSAXHandler* made = nullptr;
        handler = parser->CreateHandler(nullptr, 0, QVXML_SAXHANDLER_DEFAULTIMPORT, &made);
        nestedString = parser->ParseString(MakeHostString(QV_TEXT("<n/>")).Get());
        nestedFile = parser->ParseFile(MakeHostString(QV_TEXT("nothing.xml")).Get());
    });
    RunBounded("import", [&] { EXPECT_HR(S_OK, ParseText(kRows)); });
    EXPECT_TRUE(asked);
    EXPECT_HR(E_FAIL, handler);
    EXPECT_HR(E_FAIL, nestedString);
    EXPECT_HR(E_FAIL, nestedFile);
    reentering.OnWrite(nullptr);
    // The import went on with its own handler, which the parser still has.
    EXPECT_EQ((Records{{QV_TEXT("1"), 0, 1}, {QV_TEXT("2"), 1, 0}, {QV_TEXT("3"), 0, 1}, {QV_TEXT("4"), 1, 0}}),
              RecordsOf(import));
}

TEST_F(ReentrantImportTest, TheTraceMayReleaseTheParsersLastReferenceDuringTheParse)
{
    ASSERT_TRUE(TracedImport());
    int writes = 0;
    reentering.OnWrite([&](const WCHAR*) {
        ++writes;
        parser.Reset();
    });
    IQV_XMLSAXParser* const running = parser.Get();
    RunBounded("import", [&] { EXPECT_HR(S_OK, running->ParseString(MakeHostString(kRows).Get())); });
    EXPECT_FALSE(parser);
    // The import wrote its whole trace after the release.
    EXPECT_LT(1, writes);
}

}  // namespace qvx::test
