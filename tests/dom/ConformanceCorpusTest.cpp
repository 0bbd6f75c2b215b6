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
    DOMNodeList* const list = document->getElementsByTagName(u"TEST");
    for (XMLSize_t i = 0; i < list->getLength(); ++i) {
        auto* const test = static_cast<DOMElement*>(list->item(i));
        std::string base;
        for (DOMNode* up = test->getParentNode(); up && up->getNodeType() == DOMNode::ELEMENT_NODE;
             up = up->getParentNode()) {
            const std::string here = Narrow(static_cast<DOMElement*>(up)->getAttribute(u"xml:base"));
            if (!here.empty())
                base = here + base;
        }
        // The catalog's known defect: this group's files are in eduni/misc/.
        if (base == "eduni/namespaces/misc/")
            base = "eduni/misc/";
        tests.push_back({Narrow(test->getAttribute(u"ID")), Narrow(test->getAttribute(u"TYPE")),
                         catalog.parent_path() / base / Narrow(test->getAttribute(u"URI"))});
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
        const HRESULT loaded = made->LoadDocument(Text(file.u16string()).Get());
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

}  // namespace
