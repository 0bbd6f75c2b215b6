// Every test document of the W3C XML conformance suite (the checked npm
// package, xmltest/ included), loaded through a document object under each options word that
// changes what a load or a compact save does. The load reports what Xerces
// itself reports for that file under the same settings (the same fatal
// problems at the same lines and columns, or none) and builds the same tree;
// every document that loads without a fatal problem round-trips through a
// compact SaveDocument and a second load with the same options to the same
// tree, its internal subset declaring the same (ConformanceCorpus.h says
// what "the same" compares).
//
// Bits left out, because no load or compact save reads them differently:
// QVXML_OPT_ERRORCHECKING only switches the tree's checks of later edits,
// QVXML_OPT_NOINDENT only changes the indented writer, and bit 0x002 is
// read by nothing.
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ConformanceCorpus.h"
#include "DocumentTest.h"
#include "TemporaryFolder.h"
#include "qvhost/HostCollection.h"

namespace {

namespace fs = std::filesystem;
using namespace qvx::test::corpus;

// A corpus test that fails under an option set, with the reason why.
struct KnownException {
    std::string_view id;
    const char* reason;
};

// An options word for the loads and saves of a pass over the corpus, with
// how its exceptions differ from the ones that a pass shares with the others.
struct OptionSet {
    const char* name;
    ULONG options;
    std::vector<KnownException> more;
    // Shared exceptions that pass under this set.
    std::vector<std::string_view> fewer;
};

void PrintTo(const OptionSet& set, std::ostream* out) { *out << set.name; }

std::string OptionSetName(const testing::TestParamInfo<OptionSet>& info) { return info.param.name; }

// Checks a pass over the corpus against its option set's list: every
// failure is listed, and every listed test still fails, so the list stays
// exact as the module or Xerces changes.
class ExceptionLedger {
public:
    ExceptionLedger(const std::vector<KnownException>& shared, const OptionSet& set)
    {
        for (const KnownException& exception : shared)
            m_listed.emplace(exception.id);
        for (const std::string_view id : set.fewer)
            if (m_listed.erase(std::string(id)) == 0)
                ADD_FAILURE() << id << " passes under " << set.name << " but is no shared exception";
        for (const KnownException& exception : set.more)
            if (!m_listed.emplace(exception.id).second)
                ADD_FAILURE() << exception.id << " is listed twice for " << set.name;
    }

    void Passed(const std::string& id)
    {
        ++m_passed;
        if (m_listed.count(id))
            ADD_FAILURE() << id << " is listed as an exception but passes now: take it off the list";
    }

    void Failed(const std::string& id, const std::string& what)
    {
        ++m_failed;
        if (!m_listed.count(id))
            ADD_FAILURE() << id << ": " << what;
    }

    int PassedCount() const { return m_passed; }
    int FailedCount() const { return m_failed; }

private:
    std::set<std::string, std::less<>> m_listed;
    int m_passed = 0;
    int m_failed = 0;
};

class ConformanceCorpus : public qvx::test::DocumentTest, public testing::WithParamInterface<OptionSet> {
protected:
    struct ModuleLoad {
        ComPtr<IQV_XMLDOMDocument> document;
        Outcome outcome;
        const XERCES_CPP_NAMESPACE::DOMDocument* Tree() const { return TreeOf(document.Get()); }
    };

    // A load through a new document object with the set's options word.
    ModuleLoad LoadThroughTheModule(const fs::path& file) const
    {
        ModuleLoad load{NewDocument(), {}};
        load.document->SetDOMOptions(GetParam().options);
        load.outcome.failed = FAILED(load.document->LoadDocument(Text(file.string<WCHAR>()).Get()));
        ComPtr<IQV_HostCollection> errors;
        load.document->GetParseErrors(errors.Receive());
        qvhost::HostCollection* const collection = qvhost::HostCollection::FromInterface(errors.Get());
        // The default severity mask collects fatal problems only.
        for (IQV_XMLSAXError* const problem : collection->Items()) {
            ULONG line = 0;
            ULONG column = 0;
            problem->GetLineNumber(&line);
            problem->GetColumnNumber(&column);
            load.outcome.fatalProblems.push_back({line, column});
        }
        return load;
    }

    static std::vector<CorpusTest> Catalog(const fs::path& folder)
    {
        const fs::path catalog = folder / "xmlconf.xml";
        if (!fs::exists(catalog))
            return {};
        return ReadCatalog(catalog);
    }

    // A run the user asked to go without the corpus skips it; any other run
    // without it fails with how to get it.
    void SetUp() override
    {
        DocumentTest::SetUp();
        if (CorpusDeclined())
            GTEST_SKIP() << "the conformance corpus was declined (--no-corpus)";
        if (!fs::exists(CorpusFolder() / "xmlconf.xml"))
            FAIL() << HowToGetTheCorpus();
    }
};

// The module's load against Xerces' own parse, one pass per option set.
using ConformanceCorpusLoad = ConformanceCorpus;

TEST_P(ConformanceCorpusLoad, EveryDocumentLoadsAsXercesItselfLoadsIt)
{
    const std::vector<CorpusTest> tests = Catalog(CorpusFolder());
    // The whole suite, James Clark's xmltest among it.
    ASSERT_GT(tests.size(), 2500u);

    // No load differs from Xerces' under any set, so none has exceptions.
    ExceptionLedger ledger({}, GetParam());
    std::map<std::string, std::map<bool, int>> fatalByType;
    int missing = 0;
    for (const CorpusTest& test : tests) {
        if (!fs::exists(test.file)) {
            ++missing;
            continue;
        }
        const ModuleLoad module = LoadThroughTheModule(test.file);
        RawParse xerces(test.file, GetParam().options);
        std::string difference;
        if (!(module.outcome == xerces.Reported())) {
            std::ostringstream text;
            text << "the module reports " << module.outcome << ", Xerces " << xerces.Reported();
            difference = text.str();
        } else {
            difference = TreeDifference(module.Tree(), xerces.Tree());
        }
        if (difference.empty())
            ledger.Passed(test.id);
        else
            ledger.Failed(test.id, "(" + test.type + ", " + test.file.string() + "): " + difference);
        ++fatalByType[test.type][module.outcome.Fatal()];
    }
    EXPECT_EQ(missing, 0);
    std::printf("%s: %d of %zu documents load as Xerces loads them, %d listed exceptions\n", GetParam().name,
                ledger.PassedCount(), tests.size(), ledger.FailedCount());
    for (const auto& [type, counts] : fatalByType) {
        const auto count = [&](bool fatal) { return counts.count(fatal) ? counts.at(fatal) : 0; };
        std::printf("  %-8s %5d loaded without a fatal problem, %5d with one\n", type.c_str(), count(false),
                    count(true));
    }
}

#ifdef _WIN32
constexpr const char* kNulDevice = "the external entity names the NUL device, which the module does not open";
#endif

// The default word and, for each bit that a load reads, the default with
// that bit turned over.
const std::vector<OptionSet> kLoadSets = {
    {"Default", QVXML_OPT_DEFAULT, {}, {}},
    {"WithoutValidation", QVXML_OPT_DEFAULT & ~QVXML_OPT_VALIDATE, {}, {}},
    {"WithNamespaces", QVXML_OPT_DEFAULT | QVXML_OPT_NAMESPACES, {}, {}},
    {"WithEntityReferenceNodes", QVXML_OPT_DEFAULT & ~QVXML_OPT_EXPANDENTITYREFS, {}, {}},
#ifdef _WIN32
    // "nul" names Windows' NUL device, which Xerces reads as an empty entity
    // and the module refuses, as it refuses every device; past the first
    // fatal problem (a reference in an attribute value) it reports that one
    // too.
    {"PastTheFirstFatalError",
     QVXML_OPT_DEFAULT & ~QVXML_OPT_EXITONFATAL,
     {{"not-wf-sa-081", kNulDevice}, {"not-wf-sa-082", kNulDevice}},
     {}},
#else
    {"PastTheFirstFatalError", QVXML_OPT_DEFAULT & ~QVXML_OPT_EXITONFATAL, {}, {}},
#endif
};
INSTANTIATE_TEST_SUITE_P(OptionSets, ConformanceCorpusLoad, testing::ValuesIn(kLoadSets), OptionSetName);

// A compact save and a second load, one pass per option set.
using ConformanceCorpusRoundTrip = ConformanceCorpus;

// Documents of the suite whose saved text reads back as another tree under
// every option set, each with its reason.
constexpr const char* kEncodingNotWritten =
    "Xerces has no transcoder that writes the document's own encoding (EUC-JP, ISO-2022-JP, Shift_JIS): the save fails";
constexpr const char* kNormalizedNamespace =
    "a namespace declaration of a tokenized type is written normalized and then binds two prefixes to one URI: "
    "the element read back has one attribute twice";
constexpr const char* kUnescaped =
    "a text holding \"&\" or \"<\" is written as it stands, as the option asks: the saved text is not well-formed";
constexpr const char* kUnescapedLineEnd =
    "a carriage return (or, in XML 1.1, NEL or LINE SEPARATOR) in a text is written as it stands, as the option "
    "asks, and reads back as a line feed";
constexpr const char* kUnescapedControl =
    "an XML 1.1 control character, which may stand only as a reference, is in a text that the option asks to "
    "write as it stands: the save fails";

const std::vector<KnownException> kEveryRoundTrip = {
    {"pr-xml-euc-jp", kEncodingNotWritten},
    {"pr-xml-iso-2022-jp", kEncodingNotWritten},
    {"pr-xml-shift_jis", kEncodingNotWritten},
};

TEST_P(ConformanceCorpusRoundTrip, EveryDocumentThatLoadsRoundTripsThroughACompactSave)
{
    // Each saved text stands beside its document, in a copy of the suite, so
    // that what it names relatively (its DTD, its entities) is found again.
    qvx::test::TemporaryFolder folder;
    const fs::path copy = folder.Path() / "xmlconf";
    fs::copy(CorpusFolder(), copy, fs::copy_options::recursive);

    ExceptionLedger ledger(kEveryRoundTrip, GetParam());
    for (const CorpusTest& test : Catalog(copy)) {
        if (!fs::exists(test.file))
            continue;
        const ModuleLoad first = LoadThroughTheModule(test.file);
        if (first.outcome.Fatal() || !first.Tree())
            continue;
        const fs::path saved = fs::path(test.file).replace_extension(".saved.xml");
        std::string difference;
        if (FAILED(first.document->SaveDocument(Text(saved.string<WCHAR>()).Get(), nullptr, 0))) {
            difference = "the save failed";
        } else {
            const ModuleLoad second = LoadThroughTheModule(saved);
            if (second.outcome.Fatal() || !second.Tree()) {
                std::ostringstream text;
                text << "the saved text loads with " << second.outcome;
                difference = text.str();
            } else {
                difference = TreeDifference(first.Tree(), second.Tree());
                if (difference.empty() && SubsetDeclarations(test.file) != SubsetDeclarations(saved))
                    difference = "the internal subset's declarations";
            }
        }
        if (difference.empty())
            ledger.Passed(test.id);
        else
            ledger.Failed(test.id, "(" + fs::relative(test.file, copy).string() + "): " + difference);
    }
    std::printf("%s: %d of %d loaded documents round-trip, %d listed exceptions\n", GetParam().name,
                ledger.PassedCount(), ledger.PassedCount() + ledger.FailedCount(), ledger.FailedCount());
}

// What a save without escapes cannot write so that it reads back the same.
const std::vector<KnownException> kUnescapedDocuments = {
    {"element", kUnescaped},
    {"o-p14pass1", kUnescaped},
    {"o-p68pass1", kUnescaped},
    {"pr-xml-little", kUnescaped},
    {"pr-xml-utf-16", kUnescaped},
    {"pr-xml-utf-8", kUnescaped},
    {"rmt-e2e-24", kUnescaped},
    {"v-pe03", kUnescaped},
    // James Clark's xmltest.
    {"valid-sa-008", kUnescaped},
    {"valid-sa-088", kUnescaped},
    {"valid-sa-103", kUnescaped},
    {"ibm-valid-P14-ibm14v02.xml", kUnescapedLineEnd},
    {"ibm-valid-P66-ibm66v01.xml", kUnescapedLineEnd},
    {"ibm-1-1-valid-P46-ibm46i01.xml", kUnescapedLineEnd},
    {"ibm-1-1-valid-P46-ibm46i02.xml", kUnescapedLineEnd},
    {"ibm-1-1-valid-P02-ibm02v04.xml", kUnescapedLineEnd},
    {"rmt-050", kUnescapedLineEnd},
    {"rmt-051", kUnescapedLineEnd},
    {"valid-sa-067", kUnescapedLineEnd},
    {"valid-sa-068", kUnescapedLineEnd},
    {"ibm-1-1-valid-P02-ibm02v02.xml", kUnescapedControl},
    {"ibm-1-1-valid-P02-ibm02v05.xml", kUnescapedControl},
    {"ibm-1-1-valid-P77-ibm77v22.xml", kUnescapedControl},
    {"ibm-1-1-valid-P77-ibm77v23.xml", kUnescapedControl},
    {"ibm-1-1-valid-P77-ibm77v24.xml", kUnescapedControl},
    {"ibm-1-1-valid-P77-ibm77v28.xml", kUnescapedControl},
    {"ibm-1-1-valid-P77-ibm77v29.xml", kUnescapedControl},
    {"ibm-1-1-valid-P77-ibm77v30.xml", kUnescapedControl},
    {"rmt-043", kUnescapedControl},
    {"rmt-045", kUnescapedControl},
};

// The load sets but the one past the first fatal error (a document that
// loads without one is parsed the same either way), and, for each bit that
// a compact save reads, the default with that bit set; and the one pair of
// save bits where one decides over the other.
const std::vector<OptionSet> kRoundTripSets = {
    {"Default", QVXML_OPT_DEFAULT, {}, {}},
    {"WithoutValidation", QVXML_OPT_DEFAULT & ~QVXML_OPT_VALIDATE, {}, {}},
    {"WithNamespaces", QVXML_OPT_DEFAULT | QVXML_OPT_NAMESPACES, {{"rmt-ns10-012", kNormalizedNamespace}}, {}},
    {"WithEntityReferenceNodes", QVXML_OPT_DEFAULT & ~QVXML_OPT_EXPANDENTITYREFS, {}, {}},
    {"EndTagsForChildlessElements", QVXML_OPT_DEFAULT | QVXML_OPT_ENDTAGEMPTY, {}, {}},
    {"CharacterEscapes", QVXML_OPT_DEFAULT | QVXML_OPT_CHARESCAPES, {}, {}},
    {"NoEscapes", QVXML_OPT_DEFAULT | QVXML_OPT_NOESCAPES, kUnescapedDocuments, {}},
    // No escapes win over character escapes.
    {"NoEscapesOverCharacterEscapes",
     QVXML_OPT_DEFAULT | QVXML_OPT_NOESCAPES | QVXML_OPT_CHARESCAPES,
     kUnescapedDocuments,
     {}},
};
INSTANTIATE_TEST_SUITE_P(OptionSets, ConformanceCorpusRoundTrip, testing::ValuesIn(kRoundTripSets), OptionSetName);

}  // namespace
