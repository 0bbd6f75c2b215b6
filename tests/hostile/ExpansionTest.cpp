// Documents whose entities expand without bound, through every parse of the
// module: a document's load from memory and from a file, the default import
// and the template import. Each stops with a fatal problem, within the hang
// limit, and leaves the object usable; the DTD's parameter entities are
// bounded like the entities in content.
#include <functional>
#include <string>

#include "HostileDocuments.h"
#include "HostileTest.h"
#include "TemplateTest.h"

namespace {

using qvx::test::Repeated;
using qvx::test::RunBounded;
using qvx::test::Utf8;
using qvx::test::WithEntities;

WideString Digit(int level) { return WideString(1, static_cast<WCHAR>(QV_TEXT('0') + level)); }

// Eight levels of parameter entities, each ten references to the one below,
// the lowest leaf; "&#37;" puts the references in the values unexpanded,
// so that they expand where the top one is referenced, between the
// declarations: 10^7 expansions from under a kilobyte.
WideString ParameterEntityBomb(const WideString& leaf)
{
    WideString declarations = QV_TEXT("<!ENTITY % p0 '") + leaf + QV_TEXT("'>");
    for (int level = 1; level < 8; ++level)
        declarations += QV_TEXT("<!ENTITY % p") + Digit(level) + QV_TEXT(" '") +
                        Repeated(QV_TEXT("&#37;p") + Digit(level - 1) + QV_TEXT(";"), 10) + QV_TEXT("'>");
    return WithEntities(declarations + QV_TEXT("%p7;"), QV_TEXT("<r><a>1</a></r>"));
}

// The parses that a blow-up goes through.
enum Entry : unsigned {
    kLoadFromMemory = 1,
    kLoadFromFile = 2,
    kDefaultImport = 4,
    kTemplateImport = 8,
};

constexpr WCHAR kDtdLimit[] = QV_TEXT("The document's DTD expands entities more than 50000 times");

// Blow-ups in content and in attribute values go through the parses that the
// DOM and SAX tests do not already send them through; those of the DTD,
// through every one. A blow-up that stops at the expansion limit costs
// 50,000 readers of Xerces each time: such a one goes through each kind of
// parser once (a load from a file differs from one from memory only in the
// budget it sets, which the limit does not read), and the varieties of what
// the DTD's parameter entities deliver go through one load.
struct BlowUp {
    const char* name;
    std::function<WideString()> document;
    unsigned entries;
    const WCHAR* says = nullptr;  // a part of the fatal problem's message
};

const BlowUp kBlowUps[] = {
    {"billion laughs", qvx::test::BillionLaughs, kTemplateImport},
    {"one long entity referenced many times", qvx::test::QuadraticBlowUp, kLoadFromFile | kTemplateImport},
    {"references in one attribute value", qvx::test::AttributeBlowUp, kLoadFromFile | kTemplateImport},
    {"references in an attribute default",
     [] {
         return WithEntities(QV_TEXT("<!ENTITY e '") + WideString(100'000, QV_TEXT('a')) +
                                 QV_TEXT("'><!ATTLIST r y CDATA '") +
                                 // clang-format off
                                 Repeated(QV_TEXT("&e;"), 2'000) + QV_TEXT("'>"),
                             QV_TEXT("<r/>"));
         // clang-format on
     },
     kLoadFromMemory | kLoadFromFile | kTemplateImport},
    {"empty parameter entities between the declarations", [] { return ParameterEntityBomb(QV_TEXT("")); },
     kLoadFromMemory | kDefaultImport | kTemplateImport, kDtdLimit},
    {"parameter entities of comments between the declarations",
     [] { return ParameterEntityBomb(QV_TEXT("<!-- c -->")); }, kLoadFromMemory | kDefaultImport, kDtdLimit},
    {"parameter entities of declarations between the declarations",
     [] { return ParameterEntityBomb(QV_TEXT("<!ELEMENT x ANY>")); }, kLoadFromMemory, kDtdLimit},
    {"parameter entities of billion laughs in entity values",
     [] {
         WideString declarations = QV_TEXT("<!ENTITY % q0 'lol'>");
         for (int level = 1; level < 10; ++level)
             // clang-format off
             declarations += QV_TEXT("<!ENTITY % q") + Digit(level) + QV_TEXT(" '") + Repeated(QV_TEXT("%q") + Digit(level - 1) + QV_TEXT(";"), 10) +
                             QV_TEXT("'>");
         // clang-format on
         return WithEntities(declarations, QV_TEXT("<r/>"));
     },
     kLoadFromMemory | kLoadFromFile | kDefaultImport | kTemplateImport},
    {"one long parameter entity referenced many times in an entity value",
     [] {
         return WithEntities(QV_TEXT("<!ENTITY % big '") + WideString(100'000, QV_TEXT('a')) +
                                 QV_TEXT("'><!ENTITY % all '") +
                                 // clang-format off
                                 Repeated(QV_TEXT("%big;"), 20'000) + QV_TEXT("'>"),
                             QV_TEXT("<r/>"));
         // clang-format on
     },
     kLoadFromMemory | kDefaultImport},
};

void ExpectSays(const WCHAR* says, const WideString& message)
{
    if (says) {
        EXPECT_NE(WideString::npos, message.find(says)) << Utf8(message);
    }
}

class ExpansionDomTest : public qvx::test::HostileDomTest {
protected:
    // The load succeeded, with the fatal problem that stopped the parse last.
    void ExpectStopped(HRESULT result, const qvx::test::DocumentPtr& document, const BlowUp& blowUp)
    {
        EXPECT_HR(S_OK, result);
        const auto problems = Problems(document);
        ASSERT_FALSE(problems.empty());
        EXPECT_FALSE(problems.back().empty());
        ExpectSays(blowUp.says, problems.back());
    }
};

TEST_F(ExpansionDomTest, LoadsFromMemoryStopWithAFatalProblem)
{
    for (const BlowUp& each : kBlowUps) {
        if (!(each.entries & kLoadFromMemory))
            continue;
        SCOPED_TRACE(each.name);
        auto document = NewDocument();
        HRESULT result = E_FAIL;
        RunBounded(each.name, [&] { result = LoadText(document, each.document()); });
        ExpectStopped(result, document, each);
    }
}

TEST_F(ExpansionDomTest, LoadsFromFilesStopWithAFatalProblem)
{
    for (const BlowUp& each : kBlowUps) {
        if (!(each.entries & kLoadFromFile))
            continue;
        SCOPED_TRACE(each.name);
        const auto path = TempPath("expanding.xml");
        ASSERT_TRUE(qvx::test::WriteFileBytes(path, Utf8(each.document())));
        auto document = NewDocument();
        HRESULT result = E_FAIL;
        RunBounded(each.name, [&] { result = LoadFile(document, path); });
        ExpectStopped(result, document, each);
    }
}

TEST_F(ExpansionDomTest, ParameterEntitiesWithinTheLimitLoad)
{
    // 10^4 expansions of declarations and comments between the declarations.
    WideString declarations = QV_TEXT("<!ENTITY % p0 '<!-- c --><!ATTLIST r x CDATA \"v\">'>");
    for (int level = 1; level < 5; ++level)
        // clang-format off
        declarations += QV_TEXT("<!ENTITY % p") + Digit(level) + QV_TEXT(" '") + Repeated(QV_TEXT("&#37;p") + Digit(level - 1) + QV_TEXT(";"), 10) +
                        QV_TEXT("'>");
    // clang-format on
    auto document = NewDocument();
    EXPECT_HR(S_OK, LoadText(document, WithEntities(declarations + QV_TEXT("%p4;"), QV_TEXT("<r/>"))));
    EXPECT_TRUE(Problems(document).empty());
    auto root = DocumentElement(document);
    ASSERT_TRUE(root);
    qvx::test::HostStringPtr value;
    EXPECT_HR(S_OK, root->GetAttribute(qvx::test::MakeHostString(QV_TEXT("x")).Get(), value.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("v"), value);
}

class ExpansionSaxTest : public qvx::test::TemplateTest {
protected:
    void ExpectStopped(HRESULT result, const BlowUp& blowUp)
    {
        EXPECT_HR(E_FAIL, result);
        const auto problem = Problem();
        EXPECT_EQ(ULONG{QVXML_SAXERROR_PARSE_EXCEPTION}, problem.type);
        EXPECT_FALSE(problem.message.empty());
        ExpectSays(blowUp.says, problem.message);
    }

    // The template of every blow-up's data: the text of r/a.
    IQV_XMLSAXHandler* MakeImportOfA()
    {
        ClearItems();
        MakeTemplateParser();
        EXPECT_HR(S_OK, ParseText(QV_TEXT("<r><a>1</a></r>")));
        return MakeTemplateImport(1);
    }
};

TEST_F(ExpansionSaxTest, DefaultImportsStop)
{
    for (const BlowUp& each : kBlowUps) {
        if (!(each.entries & kDefaultImport))
            continue;
        SCOPED_TRACE(each.name);
        MakeImport(1);
        HRESULT result = S_OK;
        RunBounded(each.name, [&] { result = ParseText(each.document()); });
        ExpectStopped(result, each);
    }
}

TEST_F(ExpansionSaxTest, TemplateImportsStopAndTheNextImportRuns)
{
    for (const BlowUp& each : kBlowUps) {
        if (!(each.entries & kTemplateImport))
            continue;
        SCOPED_TRACE(each.name);
        MakeImportOfA();
        HRESULT result = S_OK;
        RunBounded(each.name, [&] { result = ParseText(each.document()); });
        ExpectStopped(result, each);
    }
    IQV_XMLSAXHandler* import = MakeImportOfA();
    ASSERT_HR(S_OK, ParseText(QV_TEXT("<r><a>after</a></r>")));
    EXPECT_EQ((qvx::test::TemplateRecords{{QV_TEXT("after"), 0, 1, 0}}), TemplateRecordsOf(import));
}

}  // namespace
