/*
 * Does directly on Xerces the work the module is measured for: DOM parse, tree walk, save and SAX
 * import. FloorParser owns a parser and its tree; FloorWalk, PlainWrite and SerializerWrite work
 * on that tree. LinkProbe sets and removes user data on nodes, to stand for the links a wrapper
 * needs. The DOM parser and the plain writer both take their behaviour from kDocumentOptions
 * through HasOption. The SAX side shares ParseWithModuleSettings, which feeds either a handler
 * that ignores content or HostCallsHandler, which builds records in the pool and list owned by
 * HostCallsSax.
 */
#include "XercesFloors.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <cstdio>
#include <fstream>
#include <vector>

#include <xercesc/dom/DOMDocumentType.hpp>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/dom/DOMLSOutput.hpp>
#include <xercesc/dom/DOMLSSerializer.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMUserDataHandler.hpp>
#include <xercesc/framework/LocalFileFormatTarget.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLFormatter.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "BenchHost.h"
#include "qvcore/qvcore.h"
#include "qvxerces/QVXMLSAXRecords.h"
#include "core/Owners.h"
#include "core/XMLFormatTargetFile.h"

XERCES_CPP_NAMESPACE_USE

namespace qvbench {

namespace {

// With a mask of several bits it is true when at least one of them is set, which WriteElement
// uses.
bool HasOption(unsigned long bit) noexcept { return (kDocumentOptions & bit) != 0; }

// The node's key, as the module names it: the address in 16 upper-case
// hexadecimal digits.
struct NodeKey {
    explicit NodeKey(const void* node) noexcept
    {
        auto address = reinterpret_cast<std::uintptr_t>(node);
        // Fills the digits from the last to the first, taking the lowest four bits each time. The
        // test decrements, so with 16 digits the body sees 15 down to 0, and the address 0x7F00
        // becomes 0000000000007F00, with its leading zeros.
        for (std::size_t digit = kDigits; digit-- > 0; address >>= 4)
            text[digit] = u"0123456789ABCDEF"[address & 0xF];
    }
    // Two digits per byte of a pointer: 16 where pointers have 8 bytes.
    static constexpr std::size_t kDigits = 2 * sizeof(void*);
    // The extra element is never written after its zero initialisation and ends the string.
    XMLCh text[kDigits + 1] = {};
};

// The handler that a wrapper is; the floor's is told of nothing it acts on.
class QuietHandler final : public DOMUserDataHandler {
public:
    void handle(DOMOperationType, const XMLCh*, void*, const DOMNode*, DOMNode*) override {}
};
// One object serves all nodes. Its address also serves as the user data when no wrapper is
// allocated, so it must outlive the links.
QuietHandler g_quietHandler;

// Xerces objects that end by their own release().
struct ReleaseXercesObject {
    template <class T>
    void operator()(T* object) const noexcept
    {
        object->release();
    }
};

// A node wrapper's size: its interface tables, count, error record and links.
struct StandInWrapper {
    // Twelve pointers, 96 bytes where a pointer has 8. Only the cost of allocating and freeing
    // them matters; nothing reads them.
    void* slots[12] = {};
};

// Counts the nodes below node, parents before children. A node stays linked while its subtree is
// walked, so at any moment the links made here lie on the path from the top to the current node,
// as with the wrappers that WalkWrappers holds.
void FloorWalkFrom(DOMNode* node, LinkProbe& probe, std::size_t& count)
{
    for (DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling()) {
        // False means the node already had a link under this key; it is then left in place, as it
        // is not this walk's to remove.
        const bool linked = probe.Enter(child);
        ComPtr<IQV_HostString> name;
        Host().Factory().CreateString(child->getNodeName(), name.Receive());
        ++count;
        FloorWalkFrom(child, probe, count);
        if (linked)
            probe.Leave(child);
    }
}

// The text writer's rules for the options word, over Xerces nodes.
class PlainWriter {
public:
    // Either pointer may be null: without a probe no link calls are made, and without a subset the
    // one in the document type is used. The formatter and what the pointers lead to must outlive
    // the writer.
    PlainWriter(Layout layout, XMLFormatter& formatter, LinkProbe* probe, const XMLCh* internalSubset)
        : m_layout(layout), m_formatter(formatter), m_probe(probe), m_internalSubset(internalSubset)
    {}

    void WriteDocument(const DOMDocument& document)
    {
        m_formatter << XMLFormatter::NoEscapes;
        WriteXMLDecl(document);
        // Each node at the top level is followed by a line end, the last one too: a bare line feed
        // when compact, CR and LF when indented.
        for (const DOMNode* child = document.getFirstChild(); child; child = child->getNextSibling()) {
            Open(child, 0);
            m_formatter << (m_layout == Layout::Compact ? u"\n" : u"\r\n");
        }
    }

private:
    // Writes the node and its subtree.
    void Open(const DOMNode* node, int level)
    {
        // Comes before any output for the node. Nodes that their parent writes itself, such as
        // attributes, do not pass through Open and get no call.
        if (m_probe)
            m_probe->Visit(const_cast<DOMNode*>(node));
        m_formatter << XMLFormatter::NoEscapes;
        switch (node->getNodeType()) {
        case DOMNode::ELEMENT_NODE:
            WriteElement(node, level);
            return;
        case DOMNode::TEXT_NODE:
            WriteText(node->getNodeValue(), level);
            return;
        case DOMNode::CDATA_SECTION_NODE:
            Tabs(level);
            m_formatter << u"<![CDATA[";
            Raw(node->getNodeValue());
            m_formatter << u"]]>";
            return;
        case DOMNode::ENTITY_REFERENCE_NODE:
            // Written as the reference itself; the children that hold its expansion are not
            // visited, or the content would appear twice.
            m_formatter << u"&";
            Raw(node->getNodeName());
            m_formatter << u";";
            return;
        case DOMNode::PROCESSING_INSTRUCTION_NODE:
            Tabs(level);
            m_formatter << u"<?";
            Raw(node->getNodeName());
            // Without data the space is left out as well, giving <?name?>.
            if (XMLString::stringLen(node->getNodeValue()) != 0) {
                m_formatter << u" ";
                Raw(node->getNodeValue());
            }
            m_formatter << u"?>";
            return;
        case DOMNode::COMMENT_NODE:
            Tabs(level);
            m_formatter << u"<!--";
            Raw(node->getNodeValue());
            m_formatter << u"-->";
            return;
        case DOMNode::DOCUMENT_TYPE_NODE:
            WriteDocumentType(static_cast<const DOMDocumentType&>(*node));
            return;
        // Other node types write nothing, and their children are not visited.
        default:
            return;
        }
    }

    // Compact output follows the tree as it is. Indented output puts children on lines of their
    // own: <a><b>x</b></a> becomes <a>, CR LF, a tab, <b>x</b>, CR LF, </a>, provided
    // QVXML_OPT_NOINDENT is off. There b stays on one line because its single child is a text.
    void WriteElement(const DOMNode* element, int level)
    {
        const XMLCh* const name = element->getNodeName();
        Tabs(level);
        m_formatter << u"<";
        Raw(name);
        WriteAttributes(*element);
        const DOMNode* const first = element->getFirstChild();
        const bool onlyChild = first && !first->getNextSibling();
        if (m_layout == Layout::Compact) {
            // Only an element with no child at all is empty here; one that holds just an empty
            // text still gets a start and an end tag.
            if (!first) {
                EmptyElement(name, HasOption(QVXML_OPT_ENDTAGEMPTY));
                return;
            }
            m_formatter << u">";
        } else {
            if (!first || (onlyChild && IsEmptyText(first))) {
                // Either of the two options is enough for the separate end tag.
                EmptyElement(name, HasOption(QVXML_OPT_ENDTAGEMPTY | QVXML_OPT_NOINDENT));
                return;
            }
            if (onlyChild && IsText(first)) {
                // Written from its parent: the text gets no wrapper.
                m_formatter << u">";
                Text(first->getNodeValue(), ContentEscapes());
                EndTag(name);
                return;
            }
            m_formatter << u">" << u"\r\n";
        }
        for (const DOMNode* child = first; child; child = child->getNextSibling()) {
            // The level grows by one per element, and Tabs writes that many tabs before the child.
            Open(child, level + 1);
            if (m_layout == Layout::Indented && LineEndAfter(child))
                m_formatter << u"\r\n";
        }
        m_formatter << XMLFormatter::NoEscapes;
        if (m_layout == Layout::Indented)
            Tabs(level);
        EndTag(name);
    }

    // Without QVXML_OPT_NOINDENT a line end follows every child but an empty text. With it, a line
    // end stands only where neither side is text, since it would otherwise become part of the
    // text. The last child has no next sibling, and IsText takes that null as not a text.
    bool LineEndAfter(const DOMNode* child) const
    {
        return HasOption(QVXML_OPT_NOINDENT) ? !IsText(child) && !IsText(child->getNextSibling()) : !IsEmptyText(child);
    }

    void WriteAttributes(const DOMNode& element)
    {
        const DOMNamedNodeMap* const attributes = element.getAttributes();
        if (!attributes)
            return;
        // Unescaped attribute values need both the indented layout and the option; compact output
        // escapes them whatever the option says.
        const XMLFormatter::EscapeFlags escapes = m_layout == Layout::Indented && HasOption(QVXML_OPT_NOESCAPES)
                                                      ? XMLFormatter::NoEscapes
                                                      : XMLFormatter::AttrEscapes;
        for (XMLSize_t index = 0; index < attributes->getLength(); ++index) {
            const DOMNode* const attribute = attributes->item(index);
            m_formatter << u" ";
            Raw(attribute->getNodeName());
            m_formatter << u"=" << u"\"";
            // The value is written from the attribute's child nodes and not from its flat value,
            // so that an entity reference inside it stays a reference.
            for (const DOMNode* part = attribute->getFirstChild(); part; part = part->getNextSibling()) {
                if (part->getNodeType() == DOMNode::TEXT_NODE)
                    Text(part->getNodeValue(), escapes);
                else if (part->getNodeType() == DOMNode::ENTITY_REFERENCE_NODE) {
                    m_formatter << u"&";
                    Raw(part->getNodeName());
                    m_formatter << u";";
                }
            }
            m_formatter << u"\"";
        }
    }

    void WriteText(const XMLCh* value, int level)
    {
        if (m_layout == Layout::Compact) {
            Text(value, ContentEscapes());
        } else if (XMLString::stringLen(value) != 0) {
            Tabs(level);
            // Text among other children has the standard escapes here whatever the options say,
            // while a text alone in its element goes through ContentEscapes. An empty text gets no
            // tabs, which matches LineEndAfter giving it no line end.
            Text(value, XMLFormatter::StdEscapes);
        }
    }

    void WriteDocumentType(const DOMDocumentType& type)
    {
        m_formatter << u"<!DOCTYPE ";
        Raw(type.getNodeName());
        const XMLCh* const publicId = type.getPublicId();
        const XMLCh* const systemId = type.getSystemId();
        // With both identifiers the result is PUBLIC "p" "s"; with the system identifier alone it
        // is SYSTEM "s". The keyword SYSTEM is not written after a public identifier.
        if (XMLString::stringLen(publicId) != 0) {
            m_formatter << u" " << u"PUBLIC \"";
            Raw(publicId);
            m_formatter << u"\"";
            if (XMLString::stringLen(systemId) != 0) {
                m_formatter << u" " << u"\"";
                Raw(systemId);
                m_formatter << u"\"";
            }
        } else if (XMLString::stringLen(systemId) != 0) {
            m_formatter << u" " << u"SYSTEM \"";
            Raw(systemId);
            m_formatter << u"\"";
        }
        // A subset handed in wins even when it is empty, and then no brackets are written; the
        // fallback is for null alone.
        const XMLCh* const subset = m_internalSubset != nullptr ? m_internalSubset : type.getInternalSubset();
        if (XMLString::stringLen(subset) != 0) {
            m_formatter << u"[";
            Raw(subset);
            m_formatter << u"]";
        }
        m_formatter << u">";
    }

    void WriteXMLDecl(const DOMDocument& document)
    {
        const XMLCh* const version = document.getXmlVersion();
        // A document without a version gets no declaration.
        if (XMLString::stringLen(version) == 0)
            return;
        // The formatter's encoding comes first because it is the one the bytes are written in; the
        // document's own may name the encoding of its source.
        const XMLCh* encoding = m_formatter.getEncodingName();
        if (XMLString::stringLen(encoding) == 0)
            encoding = document.getXmlEncoding();
        // Each following piece begins with the quote that closes the value before it, so the
        // encoding can be left out and the quotes still pair up. In full: <?xml version="1.0"
        // encoding="UTF-8" standalone="no"?>.
        m_formatter << u"<?xml version=\"" << version;
        if (XMLString::stringLen(encoding) != 0)
            m_formatter << u"\" encoding=\"" << encoding;
        m_formatter << u"\" standalone=\"" << (document.getXmlStandalone() ? u"yes" : u"no") << u"\"?>\n";
    }

    // Completes a start tag whose name and attributes are already out. The elements br and input
    // keep the short form even when end tags are asked for; the comparison is case-sensitive, so
    // BR does not.
    void EmptyElement(const XMLCh* name, bool withEndTag)
    {
        const bool keepsForm = XMLString::equals(name, u"br") || XMLString::equals(name, u"input");
        if (withEndTag && !keepsForm) {
            m_formatter << u">";
            EndTag(name);
        } else {
            m_formatter << u"/>";
        }
    }

    void EndTag(const XMLCh* name)
    {
        m_formatter << u"</";
        Raw(name);
        m_formatter << u">";
    }

    void Tabs(int level)
    {
        if (m_layout == Layout::Compact || HasOption(QVXML_OPT_NOINDENT))
            return;
        for (int count = 0; count < level; ++count)
            m_formatter << u"\t";
    }

    // A text in the formatter's escapes in force.
    void Raw(const XMLCh* text)
    {
        // The length is 0 for a null pointer as well, so null and empty text both write nothing.
        const XMLSize_t length = XMLString::stringLen(text);
        if (length == 0)
            return;
        // Done before the text goes out, so that nothing of it has been written if the check
        // fails.
        CheckSurrogatesRepresentable(m_formatter, text, length);
        m_formatter << text;
    }

    void Text(const XMLCh* text, XMLFormatter::EscapeFlags escapes)
    {
        const XMLSize_t length = XMLString::stringLen(text);
        if (length == 0)
            return;
        CheckSurrogatesRepresentable(m_formatter, text, length);
        // The escapes hold for this one call. DefaultUnRep takes the formatter's own setting,
        // which PlainWrite makes UnRep_Fail: a character the encoding lacks is an error and not
        // replaced by a reference.
        m_formatter.formatBuf(text, length, escapes, XMLFormatter::DefaultUnRep);
    }

    // The order decides when both bits are set: no escapes wins over character escapes.
    static XMLFormatter::EscapeFlags ContentEscapes() noexcept
    {
        if (HasOption(QVXML_OPT_NOESCAPES))
            return XMLFormatter::NoEscapes;
        if (HasOption(QVXML_OPT_CHARESCAPES))
            return XMLFormatter::CharEscapes;
        return XMLFormatter::StdEscapes;
    }

    static bool IsText(const DOMNode* node) noexcept { return node && node->getNodeType() == DOMNode::TEXT_NODE; }
    static bool IsEmptyText(const DOMNode* node) noexcept
    {
        return IsText(node) && XMLString::stringLen(node->getNodeValue()) == 0;
    }

    Layout m_layout;
    XMLFormatter& m_formatter;
    LinkProbe* m_probe;
    const XMLCh* m_internalSubset;
};

}  // namespace

// The parser is made with the security's memory, so m_security has to be declared before m_parser.
FloorParser::FloorParser() : m_parser(new XercesDOMParser(nullptr, m_security.Memory(), nullptr))
{
    m_parser->setValidationScheme(HasOption(QVXML_OPT_VALIDATE) ? XercesDOMParser::Val_Always
                                                                : XercesDOMParser::Val_Never);
    m_parser->setDoNamespaces(HasOption(QVXML_OPT_NAMESPACES));
    // The sense is reversed: expanding references means that no reference nodes are created.
    m_parser->setCreateEntityReferenceNodes(!HasOption(QVXML_OPT_EXPANDENTITYREFS));
    m_parser->setExitOnFirstFatalError(HasOption(QVXML_OPT_EXITONFATAL));
}

// The parser goes first: its tree was made with the security's memory.
FloorParser::~FloorParser() { m_parser.reset(); }

// Parses the text in place and returns a tree that still belongs to the parser, so the caller must
// not release it or use it after the parser is gone.
DOMDocument* FloorParser::ParseUtf16(const std::u16string& text)
{
    // Xerces wants the size in bytes: 10 units are 20 bytes.
    const XMLSize_t bytes = text.size() * sizeof(char16_t);
    m_security.BeginParse(*m_parser, bytes);
    // The false leaves the buffer with the caller; the source would otherwise free memory that the
    // string owns.
    MemBufInputSource input(reinterpret_cast<const XMLByte*>(text.data()), bytes, static_cast<const XMLCh*>(nullptr),
                            false, XMLPlatformUtils::fgMemoryManager);
    // Names the byte order outright, so the parser does not depend on a byte order mark or on the
    // declaration in the text.
    input.setEncoding(XMLUni::fgUTF16LEncodingString);
    m_parser->parse(input);
    m_security.EndParse();
    // Errors are reported and the run goes on with the tree that was built.
    if (m_parser->getErrorCount() != 0)
        std::fprintf(stderr, "qvx_compare: the raw parse reported %zu errors\n",
                     static_cast<std::size_t>(m_parser->getErrorCount()));
    return m_parser->getDocument();
}

DOMDocument* FloorParser::Document() const { return m_parser->getDocument(); }

// Links the node under the key made from its address. True means that this call made the link and
// that the caller owes a Leave; false means one was there already.
bool LinkProbe::Enter(DOMNode* node)
{
    const NodeKey key(node);
    if (node->getUserData(key.text) != nullptr)
        return false;
    StandInWrapper* const wrapper = m_standInWrapper ? new StandInWrapper : nullptr;
    // The data must not be null: in Xerces, setting null removes the entry, and the test above
    // would never find a link.
    node->setUserData(key.text, wrapper ? static_cast<void*>(wrapper) : &g_quietHandler, &g_quietHandler);
    return true;
}

void LinkProbe::Leave(DOMNode* node)
{
    const NodeKey key(node);
    // Setting null removes the entry and returns the data it held.
    void* const linked = node->setUserData(key.text, nullptr, nullptr);
    if (m_standInWrapper)
        delete static_cast<StandInWrapper*>(linked);
}

std::size_t FloorWalk(DOMDocument& document)
{
    LinkProbe probe(false);
    std::size_t count = 0;
    FloorWalkFrom(&document, probe, count);
    return count;
}

void PlainWrite(const DOMDocument& document, Layout layout, const std::filesystem::path& path, const char* encoding,
                LinkProbe* probe, const XMLCh* internalSubset)
{
    // Binary mode, because the writer chooses its line ends itself.
    std::ofstream stream(path, std::ios::out | std::ios::binary | std::ios::trunc);
    {
        XercesOwner<XMLFormatTargetFile> target(new XMLFormatTargetFile(&stream));
        // Declared after target, so it is destroyed before the target it writes to; the block ends
        // both before the stream is closed.
        XercesOwner<XMLFormatter> formatter(new XMLFormatter(encoding, target.get(), XMLFormatter::NoEscapes,
                                                             XMLFormatter::UnRep_Fail,
                                                             XMLPlatformUtils::fgMemoryManager));
        // Has to come before the declaration, since a byte order mark counts only as the first
        // thing in a file.
        WriteByteOrderMark(stream, *formatter);
        PlainWriter(layout, *formatter, probe, internalSubset).WriteDocument(document);
    }
    stream.close();
}

void SerializerWrite(DOMDocument& document, const std::filesystem::path& path)
{
    // LS is the DOM feature name for load and save, which the serializer belongs to.
    DOMImplementation* const implementation = DOMImplementationRegistry::getDOMImplementation(u"LS");
    const std::unique_ptr<DOMLSSerializer, ReleaseXercesObject> serializer(implementation->createLSSerializer());
    const std::unique_ptr<DOMLSOutput, ReleaseXercesObject> output(implementation->createLSOutput());
    // A local object that output merely points to, so it has to exist until the write is done.
    LocalFileFormatTarget target(path.c_str());
    output->setByteStream(&target);
    output->setEncoding(u"UTF-8");
    serializer->write(&document, output.get());
}

namespace {

// A SAX parse of file with the module's settings and parser security, its
// events to handler: the floors of the imports.
void ParseWithModuleSettings(const std::filesystem::path& file, HandlerBase& handler)
{
    // Declared before the parser, which uses its memory and is therefore destroyed first.
    ParserSecurity security;
    SAXParser parser(nullptr, security.Memory(), nullptr);
    // The settings are fixed here and do not follow kDocumentOptions, unlike those of FloorParser.
    parser.setValidationScheme(SAXParser::Val_Never);
    parser.setDoNamespaces(false);
    parser.setDoSchema(false);
    parser.setValidationSchemaFullChecking(false);
    // One object takes both roles, as HandlerBase is a document handler and an error handler.
    parser.setDocumentHandler(&handler);
    parser.setErrorHandler(&handler);
    const std::string narrow = file.string();
    const std::u16string name(narrow.begin(), narrow.end());
    LocalFileInputSource input(name.c_str());
    // Named, so that it lasts through the parse; as the last local declared, it ends before the
    // parser and the security it refers to.
    const ParseFrame frame(security, parser, std::filesystem::file_size(file));
    parser.parse(input);
}

}  // namespace

void RawSaxParse(const std::filesystem::path& file)
{
    HandlerBase handler;
    ParseWithModuleSettings(file, handler);
}

namespace {

// The default import's host calls, made the way its handler makes them.
class HostCallsHandler final : public HandlerBase {
public:
    // Turns events into records by remembering the last event. <a>x</a> gives a record with the
    // text x, <a></a> one without a value, and an element with child elements none of its own. The
    // pool and list are borrowed, so the records outlive the handler.
    HostCallsHandler(QVCORE_POOL pool, QVCORE_LIST list) : m_pool(pool), m_list(list) {}
    ~HostCallsHandler() override { QVCORE_PoolFree(m_pool, m_whitespace); }
    HostCallsHandler(const HostCallsHandler&) = delete;
    HostCallsHandler& operator=(const HostCallsHandler&) = delete;

    std::size_t Records() const noexcept { return m_records; }

    void startElement(const XMLCh*, AttributeList&) override { m_last = Event::Start; }
    void endElement(const XMLCh*) override
    {
        // Whitespace directly between a start tag and its end tag counts as an empty element: <a>
        // </a> gives a record and the blank is dropped. The line break after the last child of a
        // row follows an end tag instead, so the row itself gets no record.
        const bool onlyWhitespace = m_last == Event::Whitespace && m_beforeWhitespace == Event::Start;
        if (m_last == Event::Start || onlyWhitespace)
            StartRecord();
        if (onlyWhitespace)
            DropWhitespace();
        m_last = Event::End;
    }
    void characters(const XMLCh* chars, XMLSize_t length) override
    {
        // Whitespace is held back, because what follows decides whether it matters: a text takes
        // it in, a tag leaves it out. A run of length 0 counts as whitespace too.
        if (IsWhitespace(chars, length)) {
            DropWhitespace();
            m_whitespace = QVCORE_PoolDupText(m_pool, chars, 0);
            m_beforeWhitespace = m_last;
            m_last = Event::Whitespace;
            return;
        }
        // A parser may deliver one text in several calls, so text directly after text goes on in
        // the same record.
        if (m_last != Event::Text)
            StartRecord();
        // The held whitespace is put in front of the text: a line break followed by x becomes one
        // value with both.
        if (m_last == Event::Whitespace && m_whitespace != nullptr) {
            Append(m_whitespace, std::char_traits<XMLCh>::length(m_whitespace));
            DropWhitespace();
        }
        Append(chars, length);
        m_last = Event::Text;
    }
    // Neither Start nor Text, so an element that holds just a processing instruction gets no
    // record.
    void processingInstruction(const XMLCh*, const XMLCh*) override { m_last = Event::Other; }

private:
    enum class Event { Other, Start, End, Text, Whitespace };

    static bool IsWhitespace(const XMLCh* text, XMLSize_t length)
    {
        for (XMLSize_t index = 0; index < length; ++index)
            if (text[index] != u' ' && text[index] != u'\t' && text[index] != u'\n' && text[index] != u'\r')
                return false;
        return true;
    }
    void DropWhitespace()
    {
        QVCORE_PoolFree(m_pool, m_whitespace);
        // Cleared because the destructor and the next whitespace run free this pointer again.
        m_whitespace = nullptr;
    }
    // The record belongs to the pool and list from here on; m_current only points to the one being
    // filled. Length and capacity describe that record's buffer, so they start again at 0.
    void StartRecord()
    {
        m_current = static_cast<QVXML_SAXRECORD*>(QVCORE_PoolAlloc(m_pool, sizeof(QVXML_SAXRECORD), 0));
        QVCORE_ListAppend(m_list, m_current);
        m_length = 0;
        m_capacity = 0;
        ++m_records;
    }
    void Append(const XMLCh* text, std::size_t length)
    {
        // The extra one is for the terminator, which every append writes anew.
        const std::size_t needed = m_length + length + 1;
        if (needed > m_capacity) {
            // Doubling keeps the number of reallocations low. Appending 5 characters needs 6 and
            // allocates 6; 3 more need 9 and get 12; another 3 need exactly 12 and fit.
            m_capacity = std::max(needed, 2 * m_capacity);
            const auto bytes = static_cast<std::uint32_t>(m_capacity * sizeof(XMLCh));
            m_current->pszValue = static_cast<XMLCh*>(m_current->pszValue != nullptr
                                                          ? QVCORE_PoolRealloc(m_pool, m_current->pszValue, bytes, 0)
                                                          : QVCORE_PoolAlloc(m_pool, bytes, 0));
        }
        std::copy(text, text + length, m_current->pszValue + m_length);
        m_length += length;
        m_current->pszValue[m_length] = 0;
    }

    QVCORE_POOL m_pool;
    QVCORE_LIST m_list;
    QVXML_SAXRECORD* m_current = nullptr;
    WCHAR* m_whitespace = nullptr;
    std::size_t m_length = 0;
    std::size_t m_capacity = 0;
    std::size_t m_records = 0;
    Event m_last = Event::Other;
    // The event before the held whitespace, kept because m_last then says Whitespace and
    // endElement has to know whether a start tag came before it.
    Event m_beforeWhitespace = Event::Other;
};

}  // namespace

// The list is made from the pool, so m_pool has to be declared before m_list.
HostCallsSax::HostCallsSax() : m_pool(QVCORE_PoolCreate(0)), m_list(QVCORE_ListCreate(m_pool, 0)) {}

HostCallsSax::~HostCallsSax()
{
    QVCORE_POOL const pool = m_pool;
    QVCORE_LIST const list = m_list;
    for (void* element = QVCORE_ListFirst(list); element; element = QVCORE_ListNext(list)) {
        auto* const record = static_cast<QVXML_SAXRECORD*>(element);
        // The text goes before the record, which holds the pointer to it.
        QVCORE_PoolFree(pool, record->pszValue);
        QVCORE_PoolFree(pool, record);
    }
    // The list goes before the pool it was made from.
    QVCORE_ListDestroy(list);
    QVCORE_PoolDestroy(pool);
}

// Appends to the same pool and list on every call, while m_records holds the count of the latest
// parse alone. The records stay until the destructor, so a caller that times this call does not
// time their release.
void HostCallsSax::Parse(const std::filesystem::path& file)
{
    HostCallsHandler handler(m_pool, m_list);
    ParseWithModuleSettings(file, handler);
    m_records = handler.Records();
}

}  // namespace qvbench
