// The inline-document fixture: a Xerces DOM tree built from a short XML text
// written in the test itself, so that a DOM test shows the document it
// starts from.
//
//   InlineDocument document;
//   ASSERT_TRUE(document.Parse("<list><item/><item/></list>"));
//   EXPECT_EQ(document->getDocumentElement()->getChildElementCount(), 2u);
//
// The parser is kept, and with it the tree it owns, until the document goes
// or the next Parse.
//
// Xerces must be running while a document lives. In-process test programs
// link qvx_test_inprocess, whose attached module code starts Xerces before the
// first test and stops it after the last; so a document belongs to a test (a
// local or a fixture member), never to a static, and must not be kept across
// a ModuleCodeOnCodePage made after it, which restarts Xerces.
#pragma once

#include <memory>
#include <string_view>

#include <gtest/gtest.h>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

namespace qvx::test {

// Xerces' own defaults, unless a test asks otherwise.
struct InlineDocumentOptions {
    XERCES_CPP_NAMESPACE::XercesDOMParser::ValSchemes validation = XERCES_CPP_NAMESPACE::XercesDOMParser::Val_Never;
    bool namespaces = false;
    // Puts each entity reference's content in its place instead of keeping an
    // EntityReference node that holds it.
    bool expandEntityReferences = false;
};

class InlineDocument {
public:
    InlineDocument() = default;
    InlineDocument(const InlineDocument&) = delete;
    InlineDocument& operator=(const InlineDocument&) = delete;

    // Parses text (UTF-8 unless its declaration names another encoding) and
    // replaces the tree held so far. Fails, with each of Xerces' messages and
    // their places, when the text is not well-formed, when Xerces reports an
    // error (validity too, when validating), or when Xerces is not running;
    // nothing is held then.
    ::testing::AssertionResult Parse(std::string_view text, const InlineDocumentOptions& options = {});

    // The tree; null until a Parse succeeds.
    XERCES_CPP_NAMESPACE::DOMDocument* Document() const noexcept;
    XERCES_CPP_NAMESPACE::DOMDocument* operator->() const noexcept { return Document(); }

private:
    std::unique_ptr<XERCES_CPP_NAMESPACE::XercesDOMParser> m_parser;
};

}  // namespace qvx::test
