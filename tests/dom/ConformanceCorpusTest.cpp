// Every test document of the W3C XML conformance suite (shared/corpora/
// xmlconf), loaded through a document object with the default options: the
// load reports what Xerces itself reports for that file under the same
// settings: a fatal problem or none, at the same line and column.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/XMLString.hpp>

#include "DocumentTest.h"
#include "TemporaryFolder.h"
#include "qvhost/HostCollection.h"

XERCES_CPP_NAMESPACE_USE

namespace {

namespace fs = std::filesystem;

// The corpus beside the project: shared/ stands next to the source tree.
fs::path CorpusFolder() { return fs::path(QVX_SOURCE_DIR).parent_path() / "shared" / "corpora" / "xmlconf"; }

struct CorpusTest {
    std::string id;
    std::string type;  // valid, invalid, not-wf, error
    fs::path file;
};

std::string Narrow(const XMLCh* text)
{
    std::string narrow;
    for (; text && *text; ++text)
        narrow += *text < 0x80 ? static_cast<char>(*text) : '?';
    return narrow;
}

// The catalog's tests, each with its file resolved against the xml:base of
// the groups above it.
std::vector<CorpusTest> ReadCatalog(const fs::path& catalog)
{
    XercesDOMParser parser;
    parser.setValidationScheme(XercesDOMParser::Val_Never);
    parser.setCreateEntityReferenceNodes(false);
    parser.setLoadExternalDTD(false);
    parser.parse(catalog.string().c_str());
    std::vector<CorpusTest> tests;
    DOMDocument* const document = parser.getDocument();
    if (!document)
        return tests;
    DOMNodeList* const list = document->getElementsByTagName(QV_TEXT("TEST"));
    for (XMLSize_t i = 0; i < list->getLength(); ++i) {
        auto* const test = static_cast<DOMElement*>(list->item(i));
        std::string base;
        for (DOMNode* up = test->getParentNode(); up && up->getNodeType() == DOMNode::ELEMENT_NODE;
             up = up->getParentNode()) {
            const std::string here = Narrow(static_cast<DOMElement*>(up)->getAttribute(QV_TEXT("xml:base")));
            if (!here.empty())
                base = here + base;
        }
        // The catalog's known defect: this group's files are in eduni/misc/.
        if (base == "eduni/namespaces/misc/")
            base = "eduni/misc/";
        tests.push_back({Narrow(test->getAttribute(QV_TEXT("ID"))), Narrow(test->getAttribute(QV_TEXT("TYPE"))),
                         catalog.parent_path() / base / Narrow(test->getAttribute(QV_TEXT("URI")))});
    }
    return tests;
}

struct Outcome {
    bool fatal = false;
    XMLFileLoc line = 0;
    XMLFileLoc column = 0;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome)
{
    return outcome.fatal ? out << "fatal at " << outcome.line << ":" << outcome.column : out << "no fatal problem";
}

// The first fatal problem of a parse.
class FirstFatal final : public HandlerBase {
public:
    void fatalError(const SAXParseException& exception) override
    {
        if (!outcome.fatal)
            outcome = {true, exception.getLineNumber(), exception.getColumnNumber()};
    }
    Outcome outcome;
};

// Xerces itself, set up as the default options set a load up.
Outcome RawXerces(const fs::path& file)
{
    XercesDOMParser parser;
    parser.setValidationScheme(XercesDOMParser::Val_Always);
    parser.setDoNamespaces(false);
    parser.setCreateEntityReferenceNodes(false);
    parser.setExitOnFirstFatalError(true);
    FirstFatal handler;
    parser.setErrorHandler(&handler);
    try {
        parser.parse(file.string().c_str());
    } catch (...) {
        handler.outcome.fatal = true;
    }
    return handler.outcome;
}

class ConformanceCorpusTest : public qvx::test::DocumentTest {
protected:
    Outcome ThroughTheModule(const fs::path& file)
    {
        const auto made = NewDocument();
        const HRESULT loaded = made->LoadDocument(Text(file.string<WCHAR>()).Get());
        Outcome outcome;
        if (FAILED(loaded)) {
            outcome.fatal = true;
            return outcome;
        }
        ComPtr<IQV_HostCollection> errors;
        made->GetParseErrors(errors.Receive());
        qvhost::HostCollection* const collection = qvhost::HostCollection::FromInterface(errors.Get());
        if (collection->Count() > 0) {
            ULONG line = 0;
            ULONG column = 0;
            collection->Item(0)->GetLineNumber(&line);
            collection->Item(0)->GetColumnNumber(&column);
            outcome = {true, line, column};
        }
        return outcome;
    }
};

TEST_F(ConformanceCorpusTest, EveryDocumentLoadsAsXercesItselfReportsIt)
{
    const fs::path catalog = CorpusFolder() / "xmlconf.xml";
    if (!fs::exists(catalog))
        GTEST_SKIP() << "no conformance corpus at " << catalog;
    const std::vector<CorpusTest> tests = ReadCatalog(catalog);
    ASSERT_GT(tests.size(), 2000u);

    std::map<std::string, std::map<bool, int>> fatalByType;
    int missing = 0;
    for (const CorpusTest& test : tests) {
        if (!fs::exists(test.file)) {
            ++missing;
            continue;
        }
        const Outcome module = ThroughTheModule(test.file);
        const Outcome xerces = RawXerces(test.file);
        EXPECT_EQ(module, xerces) << test.id << " (" << test.type << "): " << test.file;
        ++fatalByType[test.type][module.fatal];
    }
    EXPECT_EQ(missing, 0);
    for (const auto& [type, counts] : fatalByType) {
        const auto count = [&](bool fatal) { return counts.count(fatal) ? counts.at(fatal) : 0; };
        std::printf("%-8s %5d loaded without a fatal problem, %5d with one\n", type.c_str(), count(false),
                    count(true));
    }
}

// Two trees, node for node: types, names, values, attributes (by name), and
// children in order. The document type is compared by its name alone.
bool SameTree(const DOMNode* a, const DOMNode* b, std::string& difference)
{
    if (a->getNodeType() != b->getNodeType() || !XMLString::equals(a->getNodeName(), b->getNodeName()) ||
        !XMLString::equals(a->getNodeValue(), b->getNodeValue())) {
        difference = "node " + Narrow(a->getNodeName()) + " / " + Narrow(b->getNodeName());
        return false;
    }
    if (a->getNodeType() == DOMNode::DOCUMENT_TYPE_NODE)
        return true;
    const DOMNamedNodeMap* const attributesA = a->getAttributes();
    const DOMNamedNodeMap* const attributesB = b->getAttributes();
    if (attributesA && attributesB) {
        if (attributesA->getLength() != attributesB->getLength()) {
            difference = "attribute count of " + Narrow(a->getNodeName());
            return false;
        }
        for (XMLSize_t i = 0; i < attributesA->getLength(); ++i) {
            const DOMNode* const attribute = attributesA->item(i);
            const DOMNode* const other = attributesB->getNamedItem(attribute->getNodeName());
            if (!other || !XMLString::equals(attribute->getNodeValue(), other->getNodeValue())) {
                difference = "attribute " + Narrow(attribute->getNodeName());
                return false;
            }
        }
    }
    const DOMNode* childA = a->getFirstChild();
    const DOMNode* childB = b->getFirstChild();
    for (; childA && childB; childA = childA->getNextSibling(), childB = childB->getNextSibling())
        if (!SameTree(childA, childB, difference))
            return false;
    if (childA || childB) {
        difference = "children of " + Narrow(a->getNodeName());
        return false;
    }
    return true;
}

// Documents of the suite whose saved text reads back as another tree, each
// with its reason: what the writer's rules write as it stands, or what Xerces
// gives it to write.
constexpr const char* kEncodingNotWritten =
    "Xerces has no transcoder that writes the document's own encoding (EUC-JP, ISO-2022-JP, Shift_JIS): the save fails";
constexpr const char* kRebuiltSubset =
    "the internal subset is written as Xerces rebuilds it, and that text does not read back the same (a quote inside "
    "a literal, an empty system literal, PUBLIC with SYSTEM, an enumerated NOTATION type)";
constexpr const char* kCarriageReturn =
    "a carriage return (from a character reference) is written as it stands and reads back as a line feed";
constexpr const char* kXml11Character =
    "an XML 1.1 character written as it stands (a C0 or C1 control, NEL, LINE SEPARATOR, or a line end from an "
    "external entity) reads back otherwise";
const std::map<std::string, const char*> kKnownNonRoundTrips = {
    {"pr-xml-euc-jp", kEncodingNotWritten},
    {"pr-xml-iso-2022-jp", kEncodingNotWritten},
    {"pr-xml-shift_jis", kEncodingNotWritten},
    {"sa02", kRebuiltSubset},
    {"v-pe02", kRebuiltSubset},
    {"attr03", kRebuiltSubset},
    {"attr04", kRebuiltSubset},
    {"attr15", kRebuiltSubset},
    {"o-p57pass1", kRebuiltSubset},
    {"o-p58pass1", kRebuiltSubset},
    {"o-p75pass1", kRebuiltSubset},
    {"o-p11pass1", kRebuiltSubset},
    {"ibm-invalid-P58-ibm58i01.xml", kRebuiltSubset},
    {"ibm-invalid-P58-ibm58i02.xml", kRebuiltSubset},
    {"ibm-invalid-P76-ibm76i01.xml", kRebuiltSubset},
    {"ibm-valid-P10-ibm10v04.xml", kRebuiltSubset},
    {"ibm-valid-P11-ibm11v01.xml", kRebuiltSubset},
    {"ibm-valid-P11-ibm11v02.xml", kRebuiltSubset},
    {"ibm-valid-P14-ibm14v02.xml", kCarriageReturn},
    {"ibm-valid-P54-ibm54v01.xml", kRebuiltSubset},
    {"ibm-valid-P57-ibm57v01.xml", kRebuiltSubset},
    {"ibm-valid-P58-ibm58v01.xml", kRebuiltSubset},
    {"ibm-valid-P58-ibm58v02.xml", kRebuiltSubset},
    {"ibm-valid-P66-ibm66v01.xml", kCarriageReturn},
    {"ibm-valid-P70-ibm70v01.xml", kRebuiltSubset},
    {"ibm-1-1-valid-P46-ibm46i01.xml", kXml11Character},
    {"ibm-1-1-valid-P46-ibm46i02.xml", kXml11Character},
    {"ibm-1-1-valid-P02-ibm02v02.xml", kXml11Character},
    {"ibm-1-1-valid-P02-ibm02v03.xml", kXml11Character},
    {"ibm-1-1-valid-P02-ibm02v04.xml", kXml11Character},
    {"ibm-1-1-valid-P02-ibm02v05.xml", kXml11Character},
    {"ibm-1-1-valid-P77-ibm77v22.xml", kXml11Character},
    {"ibm-1-1-valid-P77-ibm77v23.xml", kXml11Character},
    {"ibm-1-1-valid-P77-ibm77v24.xml", kXml11Character},
    {"ibm-1-1-valid-P77-ibm77v28.xml", kXml11Character},
    {"ibm-1-1-valid-P77-ibm77v29.xml", kXml11Character},
    {"ibm-1-1-valid-P77-ibm77v30.xml", kXml11Character},
    {"rmt-e2e-2b", kRebuiltSubset},
    {"rmt-043", kXml11Character},
    {"rmt-045", kXml11Character},
    {"rmt-050", kXml11Character},
    {"rmt-051", kXml11Character},
    {"rmt-e3e-06g", kRebuiltSubset},
};

TEST_F(ConformanceCorpusTest, EveryDocumentThatLoadsRoundTripsThroughACompactSave)
{
    const fs::path catalog = CorpusFolder() / "xmlconf.xml";
    if (!fs::exists(catalog))
        GTEST_SKIP() << "no conformance corpus at " << catalog;
    // Each saved text stands beside its document, in a copy of the suite, so
    // that what it names relatively (its DTD, its entities) is found again.
    qvx::test::TemporaryFolder folder;
    const fs::path copy = folder.Path() / "xmlconf";
    fs::copy(CorpusFolder(), copy, fs::copy_options::recursive);
    int roundTrips = 0;
    std::vector<std::string> failures;
    for (CorpusTest test : ReadCatalog(copy / "xmlconf.xml")) {
        if (!fs::exists(test.file) || ThroughTheModule(test.file).fatal)
            continue;
        const auto first = NewDocument();
        if (first->LoadDocument(Text(test.file.string<WCHAR>()).Get()) != S_OK || !TreeOf(first.Get()))
            continue;
        const fs::path saved = fs::path(test.file).replace_extension(".saved.xml");
        const HRESULT written = first->SaveDocument(Text(saved.string<WCHAR>()).Get(), nullptr, 0);
        const auto second = NewDocument();
        std::string difference;
        if (FAILED(written))
            difference = "the save failed";
        else if (second->LoadDocument(Text(saved.string<WCHAR>()).Get()) != S_OK || !TreeOf(second.Get()))
            difference = "the saved text does not load";
        else
            SameTree(TreeOf(first.Get()), TreeOf(second.Get()), difference);
        if (difference.empty())
            ++roundTrips;
        else if (!kKnownNonRoundTrips.count(test.id))
            failures.push_back(test.id + " (" + fs::relative(test.file, copy).string() + "): " + difference);
    }
    std::printf("%d documents round-trip; %zu others\n", roundTrips, failures.size());
    for (const std::string& failure : failures)
        ADD_FAILURE() << failure;
}

}  // namespace
