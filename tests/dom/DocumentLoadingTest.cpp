// The document's loads: from memory and from files, the parser set-up from
// the options word, and the problems collected and told to the listener.
#include <filesystem>
#include <fstream>
#include <string>

#include "DocumentTest.h"
#include "Files.h"
#include "HostileDocuments.h"
#include "TemporaryFolder.h"
#include "qvhost/HostCollection.h"
#include "qvhost/HostErrorListener.h"

// Drives the loads of a document object and checks three things after each: the returned code, the
// tree that is left, and the problems collected or told to the listener. S_OK means that a parse
// was made, even one that met a fatal error; S_FALSE means that nothing was parsed, because the
// text was empty or a tree already stood. Hence a test that expects S_OK goes on to look at the
// tree, the collection or the listener's calls. The fixture's document takes its collection when
// it is made, so the factory has to be registered before it.
XERCES_CPP_NAMESPACE_USE

namespace {

using Method = qvhost::HostErrorListener::Method;
using qvx::test::HostStringPtr;
using qvx::test::NullTextHostString;

class DocumentLoadingTest : public qvx::test::DocumentTest {
protected:
    // Made once the factory is registered, so that it has its collection.
    void SetUp() override
    {
        DocumentTest::SetUp();
        made = NewDocument();
    }
    void TearDown() override
    {
        // The document was given the address of a listener that is a plain member of the fixture,
        // so it is detached before either goes. The check is for a test that stopped while made
        // was empty.
        if (made)
            made->SetParseErrorListener(nullptr, 0);
        // Released before the base fixture undoes its own set-up, in the reverse order of SetUp.
        made.Reset();
        DocumentTest::TearDown();
    }

    // Hands back the bare code, since callers have to tell S_OK from S_FALSE, and both count as
    // success.
    HRESULT LoadText(WideStringView text) { return made->LoadDocumentFromMemory(Text(text).Get()); }

    // The type of the document element's first child; 0 when there is none.
    static int FirstChildTypeOf(IQV_XMLDOMDocument* document)
    {
        // Reads the Xerces tree itself and not the wrappers. No DOM node type has the value 0, so
        // it can stand for a missing tree, root or child.
        DOMDocument* const tree = TreeOf(document);
        DOMElement* const root = tree ? tree->getDocumentElement() : nullptr;
        DOMNode* const child = root ? root->getFirstChild() : nullptr;
        return child ? child->getNodeType() : 0;
    }

    // The pointer is borrowed: the reference taken here is dropped on return, and the document's
    // own hold keeps the collection alive. Use it only while made lives. It is null when the
    // document has no collection.
    qvhost::HostCollection* Collection()
    {
        ComPtr<IQV_HostCollection> errors;
        EXPECT_HR(S_OK, made->GetParseErrors(errors.Receive()));
        return errors ? qvhost::HostCollection::FromInterface(errors.Get()) : nullptr;
    }

    // The name is UTF-8, on Windows too (where a narrow path is ANSI).
    std::filesystem::path WriteFile(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path path = folder.Path() / std::u8string(name.begin(), name.end());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    ComPtr<IQV_XMLDOMDocument> made;
    qvhost::HostErrorListener listener;
    qvx::test::TemporaryFolder folder;
};

TEST_F(DocumentLoadingTest, AWellFormedTextGivesATreeAndASecondLoadGivesSFalse)
{
    EXPECT_HR(S_OK, LoadText(QV_TEXT("<root><child/></root>")));
    const auto root = DocumentElementOf(made.Get());
    ASSERT_TRUE(root);
    HostStringPtr name;
    ASSERT_HR(S_OK, root->GetTagName(name.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("root"), name);

    // Attached after the first load, so an empty list of calls speaks of the second load alone.
    made->SetParseErrorListener(&listener, 7);
    EXPECT_HR(S_FALSE, LoadText(QV_TEXT("<other/>")));
    EXPECT_TRUE(listener.Calls().empty());
    // The root is still held, so an equal pointer shows that the first tree was kept and not
    // replaced by one of "other".
    EXPECT_EQ(DocumentElementOf(made.Get()).Get(), root.Get());
}

TEST_F(DocumentLoadingTest, EmptyTextsParseNothing)
{
    made->SetParseErrorListener(&listener, 7);
    NullTextHostString nullText;
    EXPECT_HR(S_FALSE, made->LoadDocumentFromMemory(nullptr));
    EXPECT_HR(S_FALSE, made->LoadDocumentFromMemory(&nullText));
    EXPECT_HR(S_FALSE, LoadText(QV_TEXT("")));
    EXPECT_HR(S_FALSE, made->LoadDocument(Text(QV_TEXT("")).Get()));
    EXPECT_HR(S_FALSE, made->LoadDocument(nullptr));
    EXPECT_TRUE(listener.Calls().empty());
}

TEST_F(DocumentLoadingTest, AHostStringIsReadAsUtf16WhateverItsDeclarationNames)
{
    // The declaration names UTF-8, but the text is in 16-bit units; obeying it would garble the
    // name and the value. S_OK alone would not show that, as a malformed text gives S_OK too.
    EXPECT_HR(S_OK, LoadText(QV_TEXT("<?xml version='1.0' encoding='UTF-8'?><r\u00E9sum\u00E9 v='\u4E2D'/>")));
    const auto root = DocumentElementOf(made.Get());
    ASSERT_TRUE(root);
    HostStringPtr text;
    ASSERT_HR(S_OK, root->GetTagName(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("r\u00E9sum\u00E9"), text);
    ASSERT_HR(S_OK, root->GetAttribute(Text(QV_TEXT("v")).Get(), text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("\u4E2D"), text);
}

TEST_F(DocumentLoadingTest, AMalformedTextIsLoadedAndItsFatalErrorCollected)
{
    made->SetParseErrorListener(&listener, QVXML_SEVERITY_FATALERROR);
    EXPECT_HR(S_OK, LoadText(QV_TEXT("<root>\n  <open>\n</root>")));
    qvhost::HostCollection* const errors = Collection();
    ASSERT_NE(errors, nullptr);
    ASSERT_EQ(errors->Count(), 1u);
    ULONG type = 0;
    ULONG line = 0;
    ULONG column = 0;
    errors->Item(0)->GetType(&type);
    errors->Item(0)->GetLineNumber(&line);
    errors->Item(0)->GetColumnNumber(&column);
    EXPECT_EQ(type, 1u);
    EXPECT_EQ(line, 3u);
    EXPECT_GT(column, 0u);
    EXPECT_EQ(listener.Methods(), (std::vector<Method>{Method::ResetErrors, Method::FatalError}));

    // Loads that parse nothing neither empty the collection nor tell the
    // listener: an empty text, and a second load of a document with a tree.
    EXPECT_HR(S_FALSE, LoadText(QV_TEXT("")));
    EXPECT_HR(S_FALSE, made->LoadDocument(Text(QV_TEXT("")).Get()));
    // Whether the fatal error left a tree is not taken for granted. Without one the load would be
    // allowed, and parsing "other" would reset the very list that is checked below.
    if (TreeOf(made.Get())) {
        EXPECT_HR(S_FALSE, LoadText(QV_TEXT("<other/>")));
    }
    EXPECT_EQ(errors->Count(), 1u);
    EXPECT_EQ(listener.Methods(), (std::vector<Method>{Method::ResetErrors, Method::FatalError}));
}

TEST_F(DocumentLoadingTest, UnderValidationEveryProblemOfTheMaskIsCollected)
{
    made->SetDOMOptions(QVXML_OPT_DEFAULT);  // validates
    made->SetParseErrorListener(&listener, 7);
    // Root is declared EMPTY yet holds two elements that are not declared at all. The exact number
    // of reports is the parser's affair, so the test asks for at least two.
    EXPECT_HR(S_OK, LoadText(QV_TEXT("<!DOCTYPE root [<!ELEMENT root EMPTY>]><root><a/><b/></root>")));
    qvhost::HostCollection* const errors = Collection();
    ASSERT_NE(errors, nullptr);
    EXPECT_GE(errors->Count(), 2u);
    std::size_t told = 0;
    for (const auto& call : listener.Calls())
        told += call.method == Method::Error ? 1 : 0;
    // Only Error calls were counted, so this fails if a problem was collected without being told,
    // or came as another severity.
    EXPECT_EQ(told, errors->Count());
    EXPECT_TRUE(DocumentElementOf(made.Get()));
}

TEST_F(DocumentLoadingTest, EntityReferencesAreExpandedOrKeptAsTheOptionsSay)
{
    constexpr WCHAR kText[] = QV_TEXT("<!DOCTYPE r [<!ENTITY e 'text'>]><r>&e;</r>");
    // The braces make the flag a ULONG before it is inverted, so the mask has the width of the
    // options word.
    made->SetDOMOptions(QVXML_OPT_DEFAULT & ~ULONG{QVXML_OPT_VALIDATE});
    ASSERT_HR(S_OK, LoadText(kText));
    EXPECT_EQ(FirstChildTypeOf(made.Get()), DOMNode::TEXT_NODE);

    // A second document is needed: the first now has a tree and would answer S_FALSE.
    const auto kept = NewDocument();
    kept->SetDOMOptions(QVXML_OPT_DEFAULT & ~ULONG{QVXML_OPT_VALIDATE | QVXML_OPT_EXPANDENTITYREFS});
    ASSERT_HR(S_OK, kept->LoadDocumentFromMemory(Text(kText).Get()));
    EXPECT_EQ(FirstChildTypeOf(kept.Get()), DOMNode::ENTITY_REFERENCE_NODE);
}

TEST_F(DocumentLoadingTest, TheCollectionIsTheSameObjectForTheDocumentsWholeLife)
{
    // Held across the load, so that equal pointers cannot come from a new object at a reused
    // address.
    ComPtr<IQV_HostCollection> before;
    ASSERT_HR(S_OK, made->GetParseErrors(before.Receive()));
    ASSERT_TRUE(before);
    EXPECT_HR(S_OK, LoadText(QV_TEXT("<unclosed>")));
    ComPtr<IQV_HostCollection> after;
    ASSERT_HR(S_OK, made->GetParseErrors(after.Receive()));
    EXPECT_EQ(before.Get(), after.Get());
    EXPECT_HR(S_OK, made->GetParseErrors(nullptr));
}

TEST_F(DocumentLoadingTest, ADocumentMadeWithoutAFactoryLoadsWithoutACollection)
{
    // Resetting first and making the document anew after the factory is gone matters, as a
    // document made earlier would already have its collection.
    made.Reset();
    QV_SetObjectFactory(nullptr);
    made = NewDocument();
    made->SetParseErrorListener(&listener, QVXML_SEVERITY_FATALERROR);
    EXPECT_HR(S_OK, LoadText(QV_TEXT("<unclosed>")));
    ComPtr<IQV_HostCollection> errors;
    EXPECT_HR(S_OK, made->GetParseErrors(errors.Receive()));
    EXPECT_FALSE(errors);
    EXPECT_EQ(listener.Methods(), (std::vector<Method>{Method::ResetErrors, Method::FatalError}));
    // The registration outlasts the document, so it is put back before TearDown.
    QV_SetObjectFactory(&factory);
}

TEST_F(DocumentLoadingTest, FilesLoadByTheirNamesWithSpacesAndNonAsciiCharacters)
{
    // The two bytes are an e with acute accent in UTF-8; on Windows a narrow name is read in the
    // active code page instead. The load takes its name from the same path object, so both sides
    // agree either way.
    const auto path = WriteFile("a name with caf\xC3\xA9.xml", "<?xml version='1.0'?><root/>");
    ASSERT_HR(S_OK, made->LoadDocument(Text(path.string<WCHAR>()).Get()));
    EXPECT_TRUE(DocumentElementOf(made.Get()));
}

TEST_F(DocumentLoadingTest, AMissingFileIsAReportedProblemNotAFailedLoad)
{
    made->SetParseErrorListener(&listener, QVXML_SEVERITY_FATALERROR);
    EXPECT_HR(S_OK, made->LoadDocument(Text((folder / "missing.xml").string<WCHAR>()).Get()));
    ComPtr<IQV_XMLDOMElement> root;
    // S_OK above says only that the load ran; the absent tree shows here.
    EXPECT_HR(E_UNEXPECTED, made->GetDocumentElement(root.Receive()));
    // Without a tree, the object may load again.
    const auto path = WriteFile("there.xml", "<root/>");
    EXPECT_HR(S_OK, made->LoadDocument(Text(path.string<WCHAR>()).Get()));
    EXPECT_TRUE(DocumentElementOf(made.Get()));
}

// A document whose entities expand without bound stops with a fatal problem
// through both loads, reported like any other: quickly, and with the
// process's memory bounded (a test timeout catches a hang).
TEST_F(DocumentLoadingTest, DocumentsThatExpandWithoutBoundStopWithAFatalProblem)
{
    struct BlowUp {
        const char* name;
        WideString text;
    };
    const BlowUp blowUps[] = {
        {"billion laughs", qvx::test::BillionLaughs()},
        {"one long entity referenced many times", qvx::test::QuadraticBlowUp()},
        {"references in one attribute value", qvx::test::AttributeBlowUp()},
    };
    for (const BlowUp& blowUp : blowUps) {
        for (const bool fromFile : {false, true}) {
            SCOPED_TRACE(::testing::Message() << blowUp.name << (fromFile ? " from a file" : " from memory"));
            // Each of the six runs, three texts by two ways, needs a fresh document, since one
            // with a tree parses nothing.
            const auto loader = NewDocument();
            loader->SetDOMOptions(QVXML_OPT_DEFAULT & ~ULONG{QVXML_OPT_VALIDATE});
            loader->SetParseErrorListener(&listener, QVXML_SEVERITY_FATALERROR);
            // The listener is shared by all runs, so the calls of the run before have to go.
            listener.ClearCalls();
            HRESULT loaded = E_FAIL;
            if (fromFile) {
                std::string bytes;
                // Narrowing unit by unit is right for ASCII texts only; a larger unit would lose
                // its high bits.
                for (const WCHAR unit : blowUp.text)
                    bytes += static_cast<char>(unit);
                const auto path = WriteFile("blow-up.xml", bytes);
                loaded = loader->LoadDocument(Text(path.string<WCHAR>()).Get());
            } else {
                loaded = loader->LoadDocumentFromMemory(Text(blowUp.text).Get());
            }
            EXPECT_HR(S_OK, loaded);
            EXPECT_EQ(listener.Methods(), (std::vector<Method>{Method::ResetErrors, Method::FatalError}));
            // TearDown detaches the listener from made alone, so each loader is detached here.
            loader->SetParseErrorListener(nullptr, 0);
        }
    }
}

TEST_F(DocumentLoadingTest, AFileLoadsByItsNameWhateverTheCodePageHolds)
{
    // On 1252, "\u4E2D.xml" would become "?.xml": the load reads its own file.
    // (Windows allows no "?" in a name.)
    WriteFile("?.xml", "<decoy/>");
    const auto path = folder.Path() / QV_TEXT("\u4E2D.xml");
    ASSERT_TRUE(qvx::test::WriteFileBytes(path, "<real/>"));
    made->SetParseErrorListener(&listener, QVXML_SEVERITY_FATALERROR);
    EXPECT_HR(S_OK, made->LoadDocument(Text(path.string<WCHAR>()).Get()));
    DOMDocument* const tree = TreeOf(made.Get());
    ASSERT_TRUE(tree && tree->getDocumentElement());
    EXPECT_U16_EQ(QV_TEXT("real"), WideString(tree->getDocumentElement()->getTagName()));
    EXPECT_EQ(listener.Methods(), (std::vector<Method>{Method::ResetErrors}));
}

}  // namespace
