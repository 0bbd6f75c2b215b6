#include "dom/CQV_XMLDOMTextWriter.h"

#include <iostream>
#include <stdexcept>
#include <vector>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMDocumentType.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/util/XMLString.hpp>

#include "core/XMLFormatTargetFile.h"
#include "dom/CQV_XMLDOMDocument.h"
#include "dom/CQV_XMLDOMDocumentType.h"
#include "dom/NodeLinks.h"
#include "dom/XMLCharacterRules.h"

XERCES_CPP_NAMESPACE_USE

namespace {

// Compact writes no tabs and ends lines only between the document's children; Indented writes one
// tab per level, unless no-indent is set, and CRLF line ends.
enum class Layout { Compact, Indented };

// A node whose text no well-formed markup of the document's version carries
// as it is (a comment holding "--", a forbidden character, ...): the save
// stops there and fails as a failed write does, rather than write markup the
// host did not write or a file that does not load.
class UnwritableMarkup : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Stops the save unless every unit of text may stand as it is.
void RefuseUnwritableCharacters(const XMLCh* text, XMLSize_t length, XMLVersion version)
{
    for (XMLSize_t index = 0; index < length; ++index)
        if (!MayStandAsItIs(text[index], version))
            throw UnwritableMarkup("a character the document's XML version does not allow");
}

void RefuseUnwritableCharacters(const XMLCh* text, XMLVersion version)
{
    RefuseUnwritableCharacters(text, XMLString::stringLen(text), version);
}

bool Contains(const XMLCh* text, const XMLCh* part) noexcept
{
    return text && XMLString::patternMatch(text, part) >= 0;
}

// A comment reads back as written only without "--" and a final "-".
void RefuseUnwritableComment(const XMLCh* comment, XMLVersion version)
{
    const XMLSize_t length = XMLString::stringLen(comment);
    if (Contains(comment, QV_TEXT("--")) || (length > 0 && comment[length - 1] == QV_TEXT('-')))
        throw UnwritableMarkup("a comment holding \"--\" or ending in \"-\"");
    RefuseUnwritableCharacters(comment, length, version);
}

// The target "xml" (in any case) is the declaration's; "?>" would end the
// instruction early.
void RefuseUnwritableInstruction(const XMLCh* target, const XMLCh* data, XMLVersion version)
{
    if (XMLString::compareIString(target, QV_TEXT("xml")) == 0)
        throw UnwritableMarkup("a processing instruction whose target is xml");
    if (Contains(data, QV_TEXT("?>")))
        throw UnwritableMarkup("processing-instruction data holding \"?>\"");
    RefuseUnwritableCharacters(target, version);
    RefuseUnwritableCharacters(data, version);
}

// A document reads back only with its document element.
void RefuseDocumentWithoutElement(const DOMNode& document)
{
    if (!static_cast<const DOMDocument&>(document).getDocumentElement())
        throw UnwritableMarkup("a document without a document element");
}

// A public id may hold no double quote at all.
void RefuseUnwritablePublicId(const CQVXML_String& id)
{
    if (Contains(id, QV_TEXT("\"")))
        throw UnwritableMarkup("a public id holding a double quote");
}

// The quote that a system id does not hold; one holding both cannot be
// written.
const XMLCh* QuoteFor(const CQVXML_String& id)
{
    const bool doubleQuote = Contains(id, QV_TEXT("\""));
    if (!doubleQuote)
        return QV_TEXT("\"");
    if (Contains(id, QV_TEXT("'")))
        throw UnwritableMarkup("an id holding both quotes");
    return QV_TEXT("'");
}

const DOMDocument* DocumentOf(const DOMNode& node) noexcept
{
    return node.getNodeType() == DOMNode::DOCUMENT_NODE ? static_cast<const DOMDocument*>(&node)
                                                        : node.getOwnerDocument();
}

// True when at least one of the given bits is set, so a mask of two options asks for either of
// them.
bool HasOption(ULONG options, ULONG bit) noexcept { return (options & bit) != 0; }

bool IsText(const DOMNode* node) noexcept { return node && node->getNodeType() == DOMNode::TEXT_NODE; }

bool IsEmptyText(const DOMNode* node) noexcept { return IsText(node) && CQVXML_String::IsEmpty(node->getNodeValue()); }

// The two names that keep the empty-element form whatever the options say,
// compared code unit by code unit.
bool KeepsEmptyElementForm(const XMLCh* name) noexcept
{
    return XMLString::equals(name, QV_TEXT("br")) || XMLString::equals(name, QV_TEXT("input"));
}

// One node on the walk. A container (an element with complex content, or the
// document) stays on the stack while its children are written.
struct Frame {
    DOMNode* node = nullptr;
    // The node's own name, written as Xerces keeps it: the tree does not
    // change while it is written.
    const XMLCh* name = nullptr;
    int level = 0;
    // The child Walk takes next; null means that the container is ready to be closed.
    DOMNode* nextChild = nullptr;
};

class TreeWriter {
public:
    TreeWriter(Layout layout, CQV_XMLDOMNode* start)
        : m_layout(layout),
          m_document(static_cast<CQV_XMLDOMDocument*>(start->GetXMLDOMDocument())),
          m_formatter(*m_document->GetFormatter()),
          m_version(VersionOf(DocumentOf(*start->GetDOMNode())))
    {}

    void Write(CQV_XMLDOMNode* start, int level)
    {
        std::vector<Frame> stack;
        if (Open(stack, start->GetDOMNode(), level))
            Walk(stack);
    }

private:
    // Writes every child of the containers on the stack, depth first.
    void Walk(std::vector<Frame>& stack)
    {
        while (!stack.empty()) {
            DOMNode* const child = stack.back().nextChild;
            if (!child) {
                Close(stack.back());
                const DOMNode* const finished = stack.back().node;
                stack.pop_back();
                if (!stack.empty())
                    AfterChild(stack.back(), finished);
                continue;
            }
            stack.back().nextChild = child->getNextSibling();
            const Frame& parent = stack.back();
            const int childLevel =
                parent.node->getNodeType() == DOMNode::ELEMENT_NODE ? parent.level + 1 : parent.level;
            if (!Open(stack, child, childLevel))
                AfterChild(stack.back(), child);
        }
    }

    // Writes the node's markup up to its children. True when its children
    // follow: the node then stays on the stack as a container.
    bool Open(std::vector<Frame>& stack, DOMNode* node, int level)
    {
        Frame frame;
        frame.node = node;
        frame.name = frame.node->getNodeName();
        frame.level = level;
        m_options = Options();
        m_formatter << XMLFormatter::NoEscapes;

        switch (node->getNodeType()) {
        case DOMNode::ELEMENT_NODE:
            if (!OpenElement(frame))
                return false;
            break;
        case DOMNode::DOCUMENT_NODE:
            RefuseDocumentWithoutElement(*node);
            WriteXMLDecl(node, &m_formatter);
            frame.nextChild = node->getFirstChild();
            break;
        case DOMNode::TEXT_NODE:
            WriteText(frame);
            return false;
        case DOMNode::CDATA_SECTION_NODE:
            Tabs(level);
            WriteCDATASection(node->getNodeValue());
            return false;
        case DOMNode::ENTITY_REFERENCE_NODE:
            m_formatter << QV_TEXT("&") << KeptText{frame.name} << QV_TEXT(";");
            return false;
        case DOMNode::PROCESSING_INSTRUCTION_NODE: {
            const XMLCh* const data = node->getNodeValue();
            RefuseUnwritableInstruction(frame.name, data, m_version);
            Tabs(level);
            m_formatter << QV_TEXT("<?") << KeptText{frame.name};
            if (!CQVXML_String::IsEmpty(data))
                m_formatter << QV_TEXT(" ") << KeptText{data};
            m_formatter << QV_TEXT("?>");
            return false;
        }
        case DOMNode::COMMENT_NODE:
            RefuseUnwritableComment(node->getNodeValue(), m_version);
            Tabs(level);
            m_formatter << QV_TEXT("<!--") << KeptText{node->getNodeValue()} << QV_TEXT("-->");
            return false;
        case DOMNode::DOCUMENT_TYPE_NODE:
            WriteDocumentType(static_cast<DOMDocumentType&>(*node));
            return false;
        default:
            std::cerr << "Unrecognized node type = " << static_cast<int>(node->getNodeType()) << std::endl;
            return false;
        }
        stack.push_back(std::move(frame));
        return true;
    }

    // The start tag and, for content that fits on its line, the whole
    // element. True when the children follow as complex content.
    bool OpenElement(Frame& frame)
    {
        Tabs(frame.level);
        m_formatter << QV_TEXT("<") << KeptText{frame.name};
        WriteAttributes(*frame.node);

        DOMNode* const first = frame.node->getFirstChild();
        const bool onlyChild = first && !first->getNextSibling();
        if (m_layout == Layout::Compact) {
            // Here an element counts as empty only without children; one that holds just an empty
            // text gets a start and an end tag.
            if (!first) {
                WriteEmptyElement(frame.name, HasOption(m_options, QVXML_OPT_ENDTAGEMPTY));
                return false;
            }
            m_formatter << QV_TEXT(">");
        } else {
            if (!first || (onlyChild && IsEmptyText(first))) {
                // Either option is enough in this layout: no-indent alone also brings the separate
                // end tag.
                WriteEmptyElement(frame.name, HasOption(m_options, QVXML_OPT_ENDTAGEMPTY | QVXML_OPT_NOINDENT));
                return false;
            }
            // A single text stays on the line of its tags. It is written from here and never
            // opened as a node, so WriteText's rule does not apply to it.
            if (onlyChild && IsText(first)) {
                m_formatter << QV_TEXT(">");
                FormatText(first->getNodeValue(), ContentEscapes());
                EndTag(frame.name);
                return false;
            }
            // Complex content starts on a new line even when no-indent is set.
            m_formatter << QV_TEXT(">") << QV_TEXT("\r\n");
        }
        frame.nextChild = first;
        return true;
    }

    void WriteEmptyElement(const XMLCh* name, bool withEndTag)
    {
        // With the end-tag option an element p gets a start and an end tag, while br keeps the
        // short form.
        if (withEndTag && !KeepsEmptyElementForm(name)) {
            m_formatter << QV_TEXT(">");
            EndTag(name);
        } else {
            m_formatter << QV_TEXT("/>");
        }
    }

    void EndTag(const XMLCh* name) { m_formatter << QV_TEXT("</") << KeptText{name} << QV_TEXT(">"); }

    void WriteAttributes(const DOMNode& element)
    {
        const DOMNamedNodeMap* const attributes = element.getAttributes();
        if (!attributes)
            return;
        const XMLFormatter::EscapeFlags escapes =
            m_layout == Layout::Indented && HasOption(m_options, QVXML_OPT_NOESCAPES) ? XMLFormatter::NoEscapes
                                                                                      : XMLFormatter::AttrEscapes;
        for (XMLSize_t index = 0; index < attributes->getLength(); ++index) {
            const DOMNode* const attribute = attributes->item(index);
            m_formatter << QV_TEXT(" ") << KeptText{attribute->getNodeName()} << QV_TEXT("=") << QV_TEXT("\"");
            for (const DOMNode* part = attribute->getFirstChild(); part; part = part->getNextSibling()) {
                if (part->getNodeType() == DOMNode::TEXT_NODE)
                    FormatText(part->getNodeValue(), escapes);
                else if (part->getNodeType() == DOMNode::ENTITY_REFERENCE_NODE)
                    m_formatter << QV_TEXT("&") << KeptText{part->getNodeName()} << QV_TEXT(";");
            }
            m_formatter << QV_TEXT("\"");
        }
    }

    // A text node by its own rule.
    void WriteText(const Frame& frame)
    {
        const XMLCh* const value = frame.node->getNodeValue();
        if (m_layout == Layout::Compact) {
            FormatText(value, ContentEscapes());
        } else if (!CQVXML_String::IsEmpty(value)) {
            // Text among other children takes the standard escapes whatever the options say,
            // unlike the single text that OpenElement writes.
            Tabs(frame.level);
            FormatText(value, XMLFormatter::StdEscapes);
        }
    }

    void WriteDocumentType(const DOMDocumentType& type)
    {
        m_formatter << QV_TEXT("<!DOCTYPE ") << CQVXML_String(type.getNodeName());
        const CQVXML_String publicId = type.getPublicId();
        const CQVXML_String systemId = type.getSystemId();
        const XMLCh* const systemQuote = QuoteFor(systemId);
        RefuseUnwritablePublicId(publicId);
        if (!publicId.IsEmpty()) {
            m_formatter << QV_TEXT(" ") << QV_TEXT("PUBLIC \"") << publicId << QV_TEXT("\"");
            if (!systemId.IsEmpty())
                m_formatter << QV_TEXT(" ") << systemQuote << systemId << systemQuote;
        } else if (!systemId.IsEmpty()) {
            m_formatter << QV_TEXT(" ") << QV_TEXT("SYSTEM ") << systemQuote << systemId << systemQuote;
        }
        const CQVXML_String subset = type.getInternalSubset();
        if (!subset.IsEmpty())
            m_formatter << QV_TEXT("[") << subset << QV_TEXT("]");
        // The custom data lives only in the wrapper: a type without one has
        // none.
        const auto* const wrapper = dynamic_cast<const CQV_XMLDOMDocumentType*>(GetNodeWrapper(&type));
        if (wrapper && !wrapper->GetCustomDataString().IsEmpty())
            m_formatter << QV_TEXT(" ") << wrapper->GetCustomDataString();
        m_formatter << QV_TEXT(">");
    }

    // The end of a container; the document has none.
    void Close(const Frame& frame)
    {
        if (frame.node->getNodeType() != DOMNode::ELEMENT_NODE)
            return;
        if (m_layout == Layout::Indented)
            Tabs(frame.level);
        EndTag(frame.name);
    }

    // The line end after a child of a container.
    void AfterChild(const Frame& parent, const DOMNode* child)
    {
        if (parent.node->getNodeType() == DOMNode::DOCUMENT_NODE) {
            m_formatter << (m_layout == Layout::Compact ? QV_TEXT("\n") : QV_TEXT("\r\n"));
            return;
        }
        if (m_layout == Layout::Compact)
            return;
        // Under no-indent a break next to a text node would change mixed content, so neither the
        // child nor its next sibling may be text: for an element, a text and an element, only the
        // last gets a line end. Otherwise every child but an empty text ends its line. A CDATA
        // section does not count as text.
        const bool lineEnd = HasOption(Options(), QVXML_OPT_NOINDENT)
                                 ? !IsText(child) && !IsText(child->getNextSibling())
                                 : !IsEmptyText(child);
        if (lineEnd)
            m_formatter << QV_TEXT("\r\n");
    }

    void Tabs(int level)
    {
        if (m_layout == Layout::Compact || HasOption(m_options, QVXML_OPT_NOINDENT))
            return;
        for (int count = 0; count < level; ++count)
            m_formatter << QV_TEXT("\t");
    }

    // The escapes of a text in content: of a compact writer's text node, or of
    // an indented element's single text child.
    XMLFormatter::EscapeFlags ContentEscapes() const noexcept
    {
        // The order decides when both bits are set: no-escapes wins over character escapes.
        if (HasOption(m_options, QVXML_OPT_NOESCAPES))
            return XMLFormatter::NoEscapes;
        if (HasOption(m_options, QVXML_OPT_CHARESCAPES))
            return XMLFormatter::CharEscapes;
        return XMLFormatter::StdEscapes;
    }

    // A text value with its own escapes, the formatter's current ones left
    // as they are. With escapes, a character that a reload would read as
    // another (a CR, and in 1.1 the restricted controls, NEL and LINE
    // SEPARATOR) is written as a reference where the escapes leave it; without
    // them, a text that cannot stand as it is stops the save.
    void FormatText(const XMLCh* text, XMLFormatter::EscapeFlags escapes)
    {
        if (CQVXML_String::IsEmpty(text))
            return;
        const XMLSize_t length = XMLString::stringLen(text);
        CheckSurrogatesRepresentable(m_formatter, text, length);
        if (escapes == XMLFormatter::NoEscapes) {
            RefuseUnwritableCharacters(text, length, m_version);
            m_formatter.formatBuf(text, length, escapes, XMLFormatter::DefaultUnRep);
            return;
        }
        XMLSize_t runStart = 0;
        for (XMLSize_t index = 0; index < length; ++index) {
            const XMLCh unit = text[index];
            if (IsPrintableAscii(unit))
                continue;
            if (IsForbiddenCharacter(unit, m_version))
                throw UnwritableMarkup("a character the document's XML version does not allow");
            if (!NeedsReference(unit, m_version) || EscapedByTheFormatter(unit, escapes))
                continue;
            m_formatter.formatBuf(text + runStart, index - runStart, escapes, XMLFormatter::DefaultUnRep);
            const CharacterReference reference = ReferenceTo(unit);
            m_formatter.formatBuf(reference.text, XMLString::stringLen(reference.text), XMLFormatter::NoEscapes,
                                  XMLFormatter::DefaultUnRep);
            runStart = index + 1;
        }
        m_formatter.formatBuf(text + runStart, length - runStart, escapes, XMLFormatter::DefaultUnRep);
    }

    // The formatter's attribute and character escapes write a CR as a
    // reference of their own.
    static bool EscapedByTheFormatter(XMLCh unit, XMLFormatter::EscapeFlags escapes) noexcept
    {
        return unit == QV_TEXT('\r') && (escapes == XMLFormatter::AttrEscapes || escapes == XMLFormatter::CharEscapes);
    }

    // The section as written, but that each "]]>" in it ends one section
    // after "]]" and starts the next with ">", so that the reload's adjacent
    // sections hold the same text.
    void WriteCDATASection(const XMLCh* value)
    {
        RefuseUnwritableCharacters(value, m_version);
        m_formatter << QV_TEXT("<![CDATA[");
        const XMLCh* rest = value;
        for (int end = 0; rest && (end = XMLString::patternMatch(rest, QV_TEXT("]]>"))) >= 0; rest += end + 2) {
            CQVXML_String head;
            head.Assign(rest, static_cast<std::uint64_t>(end) + 2);
            m_formatter << head << QV_TEXT("]]><![CDATA[");
        }
        m_formatter << KeptText{rest} << QV_TEXT("]]>");
    }

    ULONG Options() const
    {
        // Stays 0, meaning no options, if the call stores nothing.
        ULONG options = 0;
        m_document->GetDOMOptions(&options);
        return options;
    }

    Layout m_layout;
    CQV_XMLDOMDocument* m_document;
    XMLFormatter& m_formatter;
    XMLVersion m_version;
    // The options word as read for the node being opened.
    ULONG m_options = 0;
};

}  // namespace

std::ostream& WriteNodeCompact(std::ostream& stream, CQV_XMLDOMNode* node)
{
    try {
        TreeWriter(Layout::Compact, node).Write(node, 0);
    } catch (const UnwritableMarkup&) {
        stream.setstate(std::ios::failbit);
    }
    return stream;
}

void WriteNodeIndented(std::ostream& stream, CQV_XMLDOMNode* node, int level)
{
    try {
        TreeWriter(Layout::Indented, node).Write(node, level);
    } catch (const UnwritableMarkup&) {
        stream.setstate(std::ios::failbit);
    }
}

void WriteXMLDecl(DOMNode* node, XMLFormatter* formatter)
{
    if (!node || !formatter)
        return;
    const auto* const document = dynamic_cast<const DOMDocument*>(node);
    if (!document)
        return;
    CQVXML_String version = document->getXmlVersion();
    if (version.IsEmpty()) {
        // A file in an encoding that no reader takes without being told (a
        // single-byte code page, UTF-16 without its mark) would load again
        // as UTF-8, wrongly or not at all: it gets the declaration of a tree
        // that has none, XML 1.0, so that the reload reads what was saved.
        if (EncodingKnownWithoutDeclaration(*formatter))
            return;
        version = QV_TEXT("1.0");
    }
    CQVXML_String encoding = formatter->getEncodingName();
    if (encoding.IsEmpty())
        encoding = document->getXmlEncoding();

    *formatter << QV_TEXT("<?xml version=\"") << version;
    if (!encoding.IsEmpty())
        *formatter << QV_TEXT("\" encoding=\"") << encoding;
    *formatter << QV_TEXT("\" standalone=\"") << (document->getXmlStandalone() ? QV_TEXT("yes") : QV_TEXT("no"))
               << QV_TEXT("\"?>\n");
}
