/*
 * Writes a wrapped node and its subtree as XML text through the formatter of the node's document,
 * in a compact or an indented layout. TreeWriter walks depth first with its own stack: Open writes
 * a node up to its children and keeps containers on the stack, Walk feeds it one child at a time,
 * Close writes the end tag and AfterChild the line end. Options are read again for each node
 * opened, and the helpers that write tabs and escapes rely on that value. Output goes to the
 * formatter's target, not to the stream arguments.
 */
#include "dom/CQV_XMLDOMTextWriter.h"

#include <iostream>
#include <vector>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMDocumentType.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/util/XMLString.hpp>

#include "core/XMLFormatTargetFile.h"
#include "dom/CQV_XMLDOMDocument.h"
#include "dom/CQV_XMLDOMDocumentType.h"

XERCES_CPP_NAMESPACE_USE

namespace {

// Compact writes no tabs and ends lines only between the document's children; Indented writes one
// tab per level, unless no-indent is set, and CRLF line ends.
enum class Layout { Compact, Indented };

// True when at least one of the given bits is set, so a mask of two options asks for either of
// them.
bool HasOption(ULONG options, ULONG bit) noexcept { return (options & bit) != 0; }

bool IsText(const DOMNode* node) noexcept { return node && node->getNodeType() == DOMNode::TEXT_NODE; }

bool IsEmptyText(const DOMNode* node) noexcept
{
    return IsText(node) && CQVXML_String::IsEmpty(node->getNodeValue());
}

// The two names that keep the empty-element form whatever the options say,
// compared code unit by code unit.
bool KeepsEmptyElementForm(const XMLCh* name) noexcept
{
    return XMLString::equals(name, QV_TEXT("br")) || XMLString::equals(name, QV_TEXT("input"));
}

// One node on the walk. A container (an element with complex content, or the
// document) stays on the stack while its children are written.
struct Frame {
    // A plain pointer: the reference is in made when the walk created the wrapper, while made
    // stays empty for the start node and for wrappers that already existed.
    CQV_XMLDOMNode* wrapper = nullptr;
    // The wrapper the walk made for the node, released when the frame goes.
    ComPtr<IQV_XMLDOMNode> made;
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
    // The start must be linked to a document object that has a formatter; the cast relies on
    // GetXMLDOMDocument answering with a document wrapper.
    TreeWriter(Layout layout, CQV_XMLDOMNode* start)
        : m_layout(layout), m_document(static_cast<CQV_XMLDOMDocument*>(start->GetXMLDOMDocument())),
          m_formatter(*m_document->GetFormatter())
    {
    }

    void Write(CQV_XMLDOMNode* start, int level)
    {
        // Every wrapper the walk makes belongs to the start's tree.
        const CQV_XMLDOMTreeMark::KnownTree knownTree(start->TreeMembership());
        std::vector<Frame> stack;
        // A leaf such as a comment is complete once Open returns false; only a container needs the
        // walk.
        if (Open(stack, start, {}, level))
            Walk(stack);
    }

private:
    // Writes every child of the containers on the stack, depth first.
    void Walk(std::vector<Frame>& stack)
    {
        // Nesting grows this vector instead of the call stack, so deep trees need no recursion.
        while (!stack.empty()) {
            DOMNode* const child = stack.back().nextChild;
            if (!child) {
                Close(stack.back());
                // Taken before pop_back destroys the frame, because AfterChild needs the finished
                // node to decide on the line end.
                const DOMNode* const finished = stack.back().node;
                stack.pop_back();
                if (!stack.empty())
                    AfterChild(stack.back(), finished);
                continue;
            }
            // Moved on before the child is opened: a push then puts another frame on top, and a
            // child that is left out must not come up again.
            stack.back().nextChild = child->getNextSibling();

            ComPtr<IQV_XMLDOMNode> made;
            // An existing wrapper is used without taking a reference; a new one is held by made
            // until its frame, or the Open call of a leaf, ends.
            CQV_XMLDOMNode* wrapper = GetNodeWrapper(child);
            if (!wrapper) {
                // A child that gets no wrapper is left out, line end and all.
                if (FAILED(CreateNodeWrapper(child, &wrapper)) || !wrapper)
                    continue;
                made = ComPtr<IQV_XMLDOMNode>(wrapper->NodeInterface());
            }
            // Use this reference only before Open, whose push_back can move the frames; AfterChild
            // asks for stack.back() again for that reason.
            const Frame& parent = stack.back();
            // Only an element adds a level: from a document at level 0 the root is written at 0,
            // its children at 1 and theirs at 2.
            const int childLevel = parent.node->getNodeType() == DOMNode::ELEMENT_NODE ? parent.level + 1 : parent.level;
            if (!Open(stack, wrapper, std::move(made), childLevel))
                AfterChild(stack.back(), child);
        }
    }

    // Writes the node's markup up to its children. True when its children
    // follow: the node then stays on the stack as a container.
    bool Open(std::vector<Frame>& stack, CQV_XMLDOMNode* wrapper, ComPtr<IQV_XMLDOMNode> made, int level)
    {
        Frame frame;
        frame.wrapper = wrapper;
        frame.made = std::move(made);
        frame.node = wrapper->GetDOMNode();
        frame.name = frame.node->getNodeName();
        frame.level = level;
        // Close runs after the children, so its tabs follow the options of the last node opened,
        // not those read for its own element.
        m_options = Options();
        // Markup and names go out unchanged; text values pass their own escapes to formatBuf.
        m_formatter << XMLFormatter::NoEscapes;

        DOMNode* const node = frame.node;
        switch (node->getNodeType()) {
        case DOMNode::ELEMENT_NODE:
            if (!OpenElement(frame))
                return false;
            break;
        case DOMNode::DOCUMENT_NODE:
            // The document is a container without tags: its declaration comes first, and Close
            // writes nothing for it.
            WriteXMLDecl(node, &m_formatter);
            frame.nextChild = node->getFirstChild();
            break;
        case DOMNode::TEXT_NODE:
            WriteText(frame);
            return false;
        case DOMNode::CDATA_SECTION_NODE:
            Tabs(level);
            m_formatter << QV_TEXT("<![CDATA[") << KeptText{node->getNodeValue()} << QV_TEXT("]]>");
            return false;
        // Only the reference itself is written. Returning false keeps its children, the expanded
        // content, out of the output.
        case DOMNode::ENTITY_REFERENCE_NODE:
            m_formatter << QV_TEXT("&") << KeptText{frame.name} << QV_TEXT(";");
            return false;
        case DOMNode::PROCESSING_INSTRUCTION_NODE: {
            Tabs(level);
            m_formatter << QV_TEXT("<?") << KeptText{frame.name};
            const XMLCh* const data = node->getNodeValue();
            if (!CQVXML_String::IsEmpty(data))
                m_formatter << QV_TEXT(" ") << KeptText{data};
            m_formatter << QV_TEXT("?>");
            return false;
        }
        case DOMNode::COMMENT_NODE:
            Tabs(level);
            m_formatter << QV_TEXT("<!--") << KeptText{node->getNodeValue()} << QV_TEXT("-->");
            return false;
        case DOMNode::DOCUMENT_TYPE_NODE:
            // The node type just tested is what makes both casts valid.
            WriteDocumentType(static_cast<CQV_XMLDOMDocumentType&>(*wrapper), static_cast<DOMDocumentType&>(*node));
            return false;
        default:
            // A node type with no case, such as an attribute (2), is reported here and adds no
            // markup of its own; the walk goes on with the next sibling.
            std::cerr << "Unrecognized node type = " << static_cast<int>(node->getNodeType()) << std::endl;
            return false;
        }
        // The move carries the made reference along, so the wrapper lives until the container is
        // closed.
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
        // Compact output escapes attribute values even under the no-escapes option, which there
        // affects only text in content.
        const XMLFormatter::EscapeFlags escapes =
            m_layout == Layout::Indented && HasOption(m_options, QVXML_OPT_NOESCAPES) ? XMLFormatter::NoEscapes
                                                                                       : XMLFormatter::AttrEscapes;
        for (XMLSize_t index = 0; index < attributes->getLength(); ++index) {
            const DOMNode* const attribute = attributes->item(index);
            m_formatter << QV_TEXT(" ") << KeptText{attribute->getNodeName()} << QV_TEXT("=") << QV_TEXT("\"");
            // Walking the parts instead of taking the joined value keeps entity references: text
            // a, reference e and text b give a&e;b.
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

    void WriteDocumentType(const CQV_XMLDOMDocumentType& wrapper, const DOMDocumentType& type)
    {
        m_formatter << QV_TEXT("<!DOCTYPE ") << CQVXML_String(type.getNodeName());
        const CQVXML_String publicId = type.getPublicId();
        const CQVXML_String systemId = type.getSystemId();
        // The keyword depends on the public identifier: with one, the system identifier follows as
        // a second quoted string; without one, it stands after SYSTEM.
        if (!publicId.IsEmpty()) {
            m_formatter << QV_TEXT(" ") << QV_TEXT("PUBLIC \"") << publicId << QV_TEXT("\"");
            if (!systemId.IsEmpty())
                m_formatter << QV_TEXT(" ") << QV_TEXT("\"") << systemId << QV_TEXT("\"");
        } else if (!systemId.IsEmpty()) {
            m_formatter << QV_TEXT(" ") << QV_TEXT("SYSTEM \"") << systemId << QV_TEXT("\"");
        }
        const CQVXML_String subset = type.getInternalSubset();
        if (!subset.IsEmpty())
            m_formatter << QV_TEXT("[") << subset << QV_TEXT("]");
        // The wrapper's custom string goes in last, unescaped, before the closing bracket of the
        // declaration.
        if (!wrapper.GetCustomDataString().IsEmpty())
            m_formatter << QV_TEXT(" ") << wrapper.GetCustomDataString();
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
    // as they are.
    void FormatText(const XMLCh* text, XMLFormatter::EscapeFlags escapes)
    {
        if (CQVXML_String::IsEmpty(text))
            return;
        const XMLSize_t length = XMLString::stringLen(text);
        // Runs ahead of formatBuf so that the check covers the whole text before any of it is
        // written.
        CheckSurrogatesRepresentable(m_formatter, text, length);
        m_formatter.formatBuf(text, length, escapes, XMLFormatter::DefaultUnRep);
    }

    ULONG Options() const
    {
        // Stays 0, meaning no options, if the call stores nothing.
        ULONG options = 0;
        m_document->GetDOMOptions(&options);
        return options;
    }

    Layout m_layout;
    // Must be declared before m_formatter, whose initializer dereferences it: members are
    // initialized in order of declaration.
    CQV_XMLDOMDocument* m_document;
    XMLFormatter& m_formatter;
    // The options word as read for the node being opened.
    ULONG m_options = 0;
};

}  // namespace

std::ostream& WriteNodeCompact(std::ostream& stream, CQV_XMLDOMNode* node)
{
    TreeWriter(Layout::Compact, node).Write(node, 0);
    return stream;
}

// The level is where the tabs start: with 2, the start element stands behind two tabs and its
// child elements behind three, unless no-indent is set.
void WriteNodeIndented(std::ostream&, CQV_XMLDOMNode* node, int level)
{
    TreeWriter(Layout::Indented, node).Write(node, level);
}

void WriteXMLDecl(DOMNode* node, XMLFormatter* formatter)
{
    if (!node || !formatter)
        return;
    const auto* const document = dynamic_cast<const DOMDocument*>(node);
    // Any other kind of node is accepted and writes nothing.
    if (!document)
        return;
    const CQVXML_String version = document->getXmlVersion();
    if (version.IsEmpty())
        return;
    // The formatter's encoding is the one the output is written in, so it goes before the encoding
    // recorded in the document.
    CQVXML_String encoding = formatter->getEncodingName();
    if (encoding.IsEmpty())
        encoding = document->getXmlEncoding();

    *formatter << QV_TEXT("<?xml version=\"") << version;
    // Each piece begins with the quote that closes the value before it, so leaving out the
    // encoding keeps the quotes balanced.
    if (!encoding.IsEmpty())
        *formatter << QV_TEXT("\" encoding=\"") << encoding;
    *formatter << QV_TEXT("\" standalone=\"") << (document->getXmlStandalone() ? QV_TEXT("yes") : QV_TEXT("no")) << QV_TEXT("\"?>\n");
}
