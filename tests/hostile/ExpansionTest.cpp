// Documents whose entities expand without bound, through every parse of the
// module: a document's load from memory and from a file, the default import
// and the template import, from strings and files. Each stops with a fatal
// problem, within the hang limit, and leaves the object usable; the DTD's
// parameter entities are bounded like those in content.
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

std::u16string Digit(int level) { return std::u16string(1, static_cast<char16_t>(u'0' + level)); }

// Eight levels of parameter entities, each ten references to the one below,
// the lowest leaf; "&#37;" puts the references in the values unexpanded,
// so that they expand where the top one is referenced, between the
// declarations: 10^7 expansions from under a kilobyte.
std::u16string ParameterEntityBomb(const std::u16string& leaf)
{
    std::u16string declarations = u"<!ENTITY % p0 '" + leaf + u"'>";
    for (int level = 1; level < 8; ++level)
        declarations +=
            u"<!ENTITY % p" + Digit(level) + u" '" + Repeated(u"&#37;p" + Digit(level - 1) + u";", 10) + u"'>";
    return WithEntities(declarations + u"%p7;", u"<r><a>1</a></r>");
}

struct BlowUp {
    const char* name;
    std::function<std::u16string()> document;
};

const BlowUp kBlowUps[] = {
    {"billion laughs", qvx::test::BillionLaughs},
    {"one long entity referenced many times", qvx::test::QuadraticBlowUp},
    {"references in one attribute value", qvx::test::AttributeBlowUp},
    {"references in an attribute default",
     [] {
         return WithEntities(u"<!ENTITY e '" + std::u16string(100'000, u'a') + u"'><!ATTLIST r y CDATA '" +
                                 Repeated(u"&e;", 2'000) + u"'>",
                             u"<r/>");
     }},
    {"empty parameter entities between the declarations", [] { return ParameterEntityBomb(u""); }},
    {"parameter entities of comments between the declarations",
     [] { return ParameterEntityBomb(u"<!-- c -->"); }},
    {"parameter entities of declarations between the declarations",
     [] { return ParameterEntityBomb(u"<!ELEMENT x ANY>"); }},
    {"parameter entities of billion laughs",
     [] {
         std::u16string declarations = u"<!ENTITY % q0 'lol'>";
         for (int level = 1; level < 10; ++level)
             declarations += u"<!ENTITY % q" + Digit(level) + u" '" + Repeated(u"%q" + Digit(level - 1) + u";", 10) +
                             u"'>";
         return WithEntities(declarations, u"<r/>");
     }},
    {"one long parameter entity referenced many times in an entity value",
     [] {
         return WithEntities(u"<!ENTITY % big '" + std::u16string(100'000, u'a') + u"'><!ENTITY % all '" +
                                 Repeated(u"%big;", 20'000) + u"'>",
                             u"<r/>");
     }},
};

class ExpansionDomTest : public qvx::test::HostileDomTest {
protected:
    // The load succeeded with a fatal problem, and the object takes no
    // second tree only when it kept the first.
    void ExpectStopped(HRESULT result, const qvx::test::DocumentPtr& document)
    {
        EXPECT_HR(S_OK, result);
        const auto problems = Problems(document);
        ASSERT_FALSE(problems.empty());
        EXPECT_FALSE(problems.back().empty());
    }
};

TEST_F(ExpansionDomTest, LoadsFromMemoryStopWithAFatalProblem)
{
    for (const BlowUp& each : kBlowUps) {
        SCOPED_TRACE(each.name);
        auto document = NewDocument();
        HRESULT result = E_FAIL;
        RunBounded(each.name, [&] { result = LoadText(document, each.document()); });
        ExpectStopped(result, document);
    }
}

TEST_F(ExpansionDomTest, LoadsFromFilesStopWithAFatalProblem)
{
    for (const BlowUp& each : kBlowUps) {
        SCOPED_TRACE(each.name);
        const auto path = TempPath("expanding.xml");
        ASSERT_TRUE(qvx::test::WriteFileBytes(path, Utf8(each.document())));
        auto document = NewDocument();
        HRESULT result = E_FAIL;
        RunBounded(each.name, [&] { result = LoadFile(document, path); });
        ExpectStopped(result, document);
    }
}

TEST_F(ExpansionDomTest, TheDtdsExpansionLimitNamesItself)
{
    auto document = NewDocument();
    RunBounded("parameter entity bomb", [&] { EXPECT_HR(S_OK, LoadText(document, ParameterEntityBomb(u""))); });
    const auto problems = Problems(document);
    ASSERT_EQ(1u, problems.size());
    EXPECT_NE(std::u16string::npos, problems[0].find(u"DTD expands entities more than 50000 times"))
        << Utf8(problems[0]);
}

TEST_F(ExpansionDomTest, ParameterEntitiesWithinTheLimitLoad)
{
    // 10^4 expansions of declarations and comments between the declarations.
    std::u16string declarations = u"<!ENTITY % p0 '<!-- c --><!ATTLIST r x CDATA \"v\">'>";
    for (int level = 1; level < 5; ++level)
        declarations += u"<!ENTITY % p" + Digit(level) + u" '" + Repeated(u"&#37;p" + Digit(level - 1) + u";", 10) +
                        u"'>";
    auto document = NewDocument();
    EXPECT_HR(S_OK, LoadText(document, WithEntities(declarations + u"%p4;", u"<r/>")));
    EXPECT_TRUE(Problems(document).empty());
    auto root = DocumentElement(document);
    ASSERT_TRUE(root);
    qvx::test::HostStringPtr value;
    EXPECT_HR(S_OK, root->GetAttribute(qvx::test::MakeHostString(u"x").Get(), value.Receive()));
    EXPECT_HOST_TEXT(u"v", value);
}

class ExpansionSaxTest : public qvx::test::TemplateTest {
protected:
    void ExpectStopped(HRESULT result)
    {
        EXPECT_HR(E_FAIL, result);
        const auto problem = Problem();
        EXPECT_EQ(ULONG{QVXML_SAXERROR_PARSE_EXCEPTION}, problem.type);
        EXPECT_FALSE(problem.message.empty());
    }

    // The template of every blow-up's data: the text of r/a.
    IQV_XMLSAXHandler* MakeImportOfA()
    {
        ClearItems();
        MakeTemplateParser();
        EXPECT_HR(S_OK, ParseText(u"<r><a>1</a></r>"));
        return MakeTemplateImport(1);
    }
};

TEST_F(ExpansionSaxTest, DefaultImportsOfStringsAndFilesStop)
{
    for (const BlowUp& each : kBlowUps) {
        SCOPED_TRACE(each.name);
        MakeImport(1);
        HRESULT result = S_OK;
        RunBounded(each.name, [&] { result = ParseText(each.document()); });
        ExpectStopped(result);

        const auto path = TempPath("expanding.xml");
        ASSERT_TRUE(qvx::test::WriteFileBytes(path, Utf8(each.document())));
        MakeImport(1);
        RunBounded(each.name, [&] { result = ParseFileAt(path); });
        ExpectStopped(result);
    }
}

TEST_F(ExpansionSaxTest, TemplateImportsStopAndTheNextImportRuns)
{
    for (const BlowUp& each : kBlowUps) {
        SCOPED_TRACE(each.name);
        MakeImportOfA();
        HRESULT result = S_OK;
        RunBounded(each.name, [&] { result = ParseText(each.document()); });
        ExpectStopped(result);
    }
    IQV_XMLSAXHandler* import = MakeImportOfA();
    ASSERT_HR(S_OK, ParseText(u"<r><a>after</a></r>"));
    EXPECT_EQ((qvx::test::TemplateRecords{{u"after", 0, 1, 0}}), TemplateRecordsOf(import));
}

TEST_F(ExpansionSaxTest, TemplatesThatExpandStop)
{
    for (const BlowUp& each : kBlowUps) {
        SCOPED_TRACE(each.name);
        ClearItems();
        MakeTemplateParser();
        HRESULT result = S_OK;
        RunBounded(each.name, [&] { result = ParseText(each.document()); });
        ExpectStopped(result);
    }
}

}  // namespace
