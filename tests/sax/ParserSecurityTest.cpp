// The parser's security rule: documents whose entities expand without bound
// fail quickly, with bounded memory and with a fatal problem, through strings
// and files alike; documents that expand within the budget import as usual.
// (A hang is caught by the test's timeout, not measured.)
#include <functional>
#include <string>

#include "HostileDocuments.h"
#include "SaxTest.h"

namespace {

using qvx::test::AttributeBlowUp;
using qvx::test::BillionLaughs;
using qvx::test::QuadraticBlowUp;
using qvx::test::Records;
using qvx::test::Repeated;
using qvx::test::SaxTest;
using qvx::test::Utf8;
using qvx::test::WithEntities;

struct BlowUp {
    const char* name;
    std::function<WideString()> document;
};

const BlowUp kBlowUps[] = {
    {"billion laughs", BillionLaughs},
    {"one long entity referenced many times", QuadraticBlowUp},
    {"markup and whitespace inside a long entity",
     [] {
         // clang-format off
         return WithEntities(QV_TEXT("<!ENTITY e '<x") + WideString(100'000, QV_TEXT(' ')) + QV_TEXT("/>'>"),
                             QV_TEXT("<r>") + Repeated(QV_TEXT("&e;"), 20'000) + QV_TEXT("</r>"));
         // clang-format on
     }},
    {"references in one attribute value", AttributeBlowUp},
    {"references in the attribute values of many start tags",
     [] {
         // clang-format off
         return WithEntities(QV_TEXT("<!ENTITY e '") + WideString(100'000, QV_TEXT('a')) + QV_TEXT("'>"),
                             QV_TEXT("<r>") + Repeated(QV_TEXT("<a x='&e;'/>"), 2'000) + QV_TEXT("</r>"));
         // clang-format on
     }},
    {"references in an attribute default",
     [] {
         return WithEntities(QV_TEXT("<!ENTITY e '") + WideString(100'000, QV_TEXT('a')) +
                                 QV_TEXT("'><!ATTLIST r y CDATA '") +
                                 // clang-format off
                                 Repeated(QV_TEXT("&e;"), 2'000) + QV_TEXT("'>"),
                             QV_TEXT("<r/>"));
         // clang-format on
     }},
};

class ParserSecurityTest : public SaxTest {
protected:
    // The parse failed with a fatal problem, and the parser still works.
    void ExpectStoppedWithAFatalProblem(HRESULT result)
    {
        EXPECT_HR(E_FAIL, result);
        const auto problem = Problem();
        EXPECT_EQ(ULONG{QVXML_SAXERROR_PARSE_EXCEPTION}, problem.type);
        EXPECT_FALSE(problem.message.empty());
        // A new import: the stopped one's row stays open.
        IQV_XMLSAXHandler* import = MakeImport(1);
        ASSERT_HR(S_OK, ParseText(QV_TEXT("<r><a>after</a></r>")));
        EXPECT_EQ((Records{{QV_TEXT("after"), 0, 1}}), RecordsOf(import));
    }
};

TEST_F(ParserSecurityTest, ExpandingStringsStopWithAFatalProblem)
{
    for (const BlowUp& each : kBlowUps) {
        SCOPED_TRACE(each.name);
        MakeImport(1);
        ExpectStoppedWithAFatalProblem(ParseText(each.document()));
    }
}

TEST_F(ParserSecurityTest, ExpandingFilesStopWithAFatalProblem)
{
    for (const BlowUp& each : kBlowUps) {
        SCOPED_TRACE(each.name);
        const auto path = TempPath("expanding.xml");
        ASSERT_TRUE(qvx::test::WriteFileBytes(path, Utf8(each.document())));
        MakeImport(1);
        ExpectStoppedWithAFatalProblem(ParseFileAt(path));
    }
}

TEST_F(ParserSecurityTest, TheBudgetAndTheMemoryBoundNameThemselves)
{
    MakeImport(1);
    EXPECT_HR(E_FAIL, ParseText(QuadraticBlowUp()));
    const auto budget = Problem();
    EXPECT_NE(WideString::npos, budget.message.find(QV_TEXT("characters"))) << Utf8(budget.message);
    EXPECT_EQ(1u, budget.line);
    EXPECT_U16_EQ(QV_TEXT("QVSaxParser"), budget.systemId);

    EXPECT_HR(E_FAIL, ParseText(kBlowUps[3].document()));
    const auto memory = Problem();
    EXPECT_NE(WideString::npos, memory.message.find(QV_TEXT("parser memory"))) << Utf8(memory.message);
}

TEST_F(ParserSecurityTest, ExpansionWithinTheBudgetImports)
{
    IQV_XMLSAXHandler* import = MakeImport(2);
    // 4 million characters, from an entity of 1,000 referenced in content
    // and in attributes.
    const WideString document =
        // clang-format off
        WithEntities(QV_TEXT("<!ENTITY e '") + WideString(1'000, QV_TEXT('z')) + QV_TEXT("'><!ENTITY s 'short'>"),
                     QV_TEXT("<r><a>&s;&s;</a><b x='&e;'>") + Repeated(QV_TEXT("&e;"), 4'000) + QV_TEXT("</b></r>"));
    // clang-format on
    ASSERT_HR(S_OK, ParseText(document));
    EXPECT_EQ((Records{{QV_TEXT("shortshort"), 0, 1}, {WideString(4'000'000, QV_TEXT('z')), 1, 0}}), RecordsOf(import));
}

}  // namespace
