/*
 * Turns a text held in memory into a DOM tree and folds whatever Xerces reports into one assertion
 * message. Parse runs a fresh parser with a local ProblemList as its error handler, catches the
 * exceptions Xerces throws, and moves the parser into m_parser only when no problem was recorded
 * and a document exists. Document reads the tree from that parser, which owns it, so pointers into
 * the tree die at the next Parse.
 */
#include "InlineDocument.h"

#include <string>

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

#include "HostStrings.h"

XERCES_CPP_NAMESPACE_USE

namespace qvx::test {

namespace {

std::string MessageText(const XMLCh* message)
{
    return message != nullptr ? Utf8(WideStringView(message)) : std::string("(no message)");
}

// Every error and fatal error of one parse, one line each; warnings do not
// stop a test.
class ProblemList final : public ErrorHandler {
public:
    void warning(const SAXParseException&) override {}
    void error(const SAXParseException& problem) override { Add("error", problem); }
    void fatalError(const SAXParseException& problem) override { Add("fatal error", problem); }
    void resetErrors() override { m_lines.clear(); }

    const std::string& Lines() const { return m_lines; }

private:
    void Add(const char* kind, const SAXParseException& problem)
    {
        m_lines += "\n  line " + std::to_string(problem.getLineNumber()) + ", column " +
                   std::to_string(problem.getColumnNumber()) + ": " + kind + ": " + MessageText(problem.getMessage());
    }

    std::string m_lines;
};

}  // namespace

::testing::AssertionResult InlineDocument::Parse(std::string_view text, const InlineDocumentOptions& options)
{
    // Dropped before the first return, so a failed Parse leaves Document() null rather than the
    // previous tree.
    m_parser.reset();
    // A parser made without Xerces would crash on its first allocation.
    if (XMLPlatformUtils::fgMemoryManager == nullptr)
        return ::testing::AssertionFailure()
               << "Xerces is not running; an inline document needs the module code attached (qvx_test_inprocess)";

    auto parser = std::make_unique<XercesDOMParser>();
    parser->setValidationScheme(options.validation);
    parser->setDoNamespaces(options.namespaces);
    // Inverted: asking for expansion means not creating the reference nodes.
    parser->setCreateEntityReferenceNodes(!options.expandEntityReferences);
    ProblemList problems;
    parser->setErrorHandler(&problems);

    // The parser reads the text in place; nothing keeps it after parse().
    const MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.empty() ? "" : text.data()), text.size(),
                                   "inline document");
    std::string thrown;
    try {
        parser->parse(source);
    } catch (const XMLException& exception) {
        thrown = "\n  exception: " + MessageText(exception.getMessage());
    } catch (const DOMException& exception) {
        thrown = "\n  DOM exception " + std::to_string(static_cast<int>(exception.code)) + ": " +
                 MessageText(exception.getMessage());
    } catch (const OutOfMemoryException&) {
        thrown = "\n  out of memory";
    }
    // The list of problems is a local, while the parser may be kept; without this the parser would
    // hold a dangling handler.
    parser->setErrorHandler(nullptr);

    // ProblemList records without throwing, so parse() can return normally after an error; the
    // recorded lines must be checked as well as the exceptions.
    if (!problems.Lines().empty() || !thrown.empty() || parser->getDocument() == nullptr)
        return ::testing::AssertionFailure()
               << "Xerces did not parse the inline document:" << problems.Lines() << thrown << "\n  text: " << text;
    m_parser = std::move(parser);
    return ::testing::AssertionSuccess();
}

DOMDocument* InlineDocument::Document() const noexcept { return m_parser ? m_parser->getDocument() : nullptr; }

}  // namespace qvx::test
