// A host's session with the DOM, decoded from the input: the part before
// kSeparator is a stream of operations, the part after it (when there is one)
// a document that the first document loads from memory and, on request, from
// a file. Each operation takes one byte for what it is and the bytes after it
// for its arguments: which of the nodes, lists and maps obtained so far it
// acts on, a name from a small table or text of the input, a number. Every
// interface's methods are reached this way (create, edit, move, import,
// clone, remove, navigate, lists and maps, the conversions), across up to
// three documents, and the run's check finds anything left alive.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <vector>

#include "FuzzHarness.h"
#include "qvhost/HostCollection.h"
#include "qvhost/HostErrorListener.h"
#include "qvxerces/IQV_XMLDOMAttr.h"
#include "qvxerces/IQV_XMLDOMCDATASection.h"
#include "qvxerces/IQV_XMLDOMComment.h"
#include "qvxerces/IQV_XMLDOMDocument.h"
#include "qvxerces/IQV_XMLDOMDocumentFragment.h"
#include "qvxerces/IQV_XMLDOMDocumentType.h"
#include "qvxerces/IQV_XMLDOMElement.h"
#include "qvxerces/IQV_XMLDOMEntity.h"
#include "qvxerces/IQV_XMLDOMEntityReference.h"
#include "qvxerces/IQV_XMLDOMImplementation.h"
#include "qvxerces/IQV_XMLDOMNamedNodeMap.h"
#include "qvxerces/IQV_XMLDOMNodeList.h"
#include "qvxerces/IQV_XMLDOMNotation.h"
#include "qvxerces/IQV_XMLDOMProcessingInstruction.h"
#include "qvxerces/IQV_XMLDOMText.h"
#include "qvxerces/QVXMLExports.h"

using qvx::fuzz::Bytes;

namespace {

// Names that reach the interesting checks: prefixes, the reserved namespaces,
// invalid names, an empty one.
constexpr std::array<std::string_view, 16> kNames = {"a", "b",    "x:a", "x:b", "y:a",   "xmlns", "xmlns:x", "xml:lang",
                                                     "",  "1bad", "a b", "id",  "#text", "*",     "e",       "z:"};
// String picks from this table for bytes 0x80 to 0xBF by remainder: 0x80 is 128, 128 % 6 is 2,
// which gives "urn:y". Adding or moving an entry changes what existing inputs decode to; the same
// holds for the other tables.
constexpr std::array<std::string_view, 6> kNamespaces = {
    "", "urn:x", "urn:y", "http://www.w3.org/XML/1998/namespace", "http://www.w3.org/2000/xmlns/", "*"};
// SaveDocument gets one of these by choice % 8, so 0 gives "UTF-8" and 7 the unknown "no-such",
// which leads to the path for an encoding that cannot be had.
constexpr std::array<std::string_view, 8> kEncodings = {"UTF-8",        "UTF-16LE", "UTF-16BE", "ISO-8859-1",
                                                        "windows-1252", "US-ASCII", "UTF-16",   "no-such"};

// Bounds that keep one run small: a deep clone or import doubles a tree.
constexpr std::size_t kMaxNodes = 64;
// Slots in m_lists and also in m_maps. Both arrays have this fixed size, so an index taken modulo
// kMaxLists is in range even before anything was stored.
constexpr std::size_t kMaxLists = 8;
// Counts the first document too, so a run can add two more.
constexpr std::size_t kMaxDocuments = 3;
// Shared by CloneNode and ImportNode over the whole session. Six doublings in a row already make a
// tree 64 times its size.
constexpr int kMaxDeepCopies = 6;

// Turns each char into one wide character without decoding. That is right for the tables above
// because they hold ASCII alone; text of the input goes through TextFromBytes instead.
WideString Widened(std::string_view text) { return WideString(text.begin(), text.end()); }

// Asks an object for another of its interfaces; the result is empty when the object is null or
// does not answer to the interface. The caller must pass the id that belongs to T, because the
// cast to void** hides a mismatch from the compiler. Null is accepted so that what Node returns
// can be passed straight in.
template <class T>
ComPtr<T> As(IUnknown* object, REFIID interfaceId)
{
    ComPtr<T> result;
    if (object)
        object->QueryInterface(interfaceId, reinterpret_cast<void**>(result.Receive()));
    return result;
}

// Replays one input as a host's calls. Its methods share the read position m_at and the pools of
// documents, nodes, lists and maps: a step takes its objects from the pools and puts what it
// obtained back, so later steps build on earlier ones. Results of the calls are mostly ignored,
// since a refused call is as good an outcome as a successful one. Use one Session per input:
// nothing resets the position or the pools.
class Session {
public:
    Session(Bytes operations, Bytes document) : m_operations(operations), m_document(document) {}

    // The order matters: the first document must be in the pools before the first Step, and the
    // listener is taken off the documents while both still exist. When no document can be created
    // the run ends without a step.
    void Run()
    {
        ComPtr<IQV_XMLDOMDocument> first;
        if (FAILED(QV_CreateXMLDOMDocument(first.Receive())) || !first)
            return;
        first->SetParseErrorListener(&m_listener, 7);
        // Reads the first operation byte as the listener's flags, so the steps begin at offset 1.
        // From here on m_documents and m_nodes are not empty, which the remainders in Node,
        // Document and Step rely on to avoid a division by zero.
        AddDocument(first);
        if (!m_document.empty())
            LoadFromMemory(first.Get());
        // Ends because each Step reads at least its operation byte. The last step may run out of
        // input in the middle of its arguments; Byte then supplies zeros.
        while (m_at < m_operations.size())
            Step();
        // The listener goes before the documents that hold it.
        for (const auto& document : m_documents)
            document->SetParseErrorListener(nullptr, 0);
    }

private:
    // Gives 0 once the operations are used up and leaves m_at at the end, so m_at never exceeds
    // the size. A zero is a valid choice everywhere: case 0 of a switch, node 0, the name "a", a
    // shallow copy.
    std::uint8_t Byte() { return m_at < m_operations.size() ? m_operations[m_at++] : 0; }

    // Mostly small (indexes, offsets, counts), sometimes at the edges.
    ULONG Number()
    {
        const std::uint8_t byte = Byte();
        // The largest 32-bit value: as a count beside an offset of 1 or more, their sum wraps
        // around in 32-bit arithmetic.
        if (byte == 0xFF)
            return 0xFFFFFFFFu;
        // The largest signed 32-bit value, where one more turns negative.
        if (byte == 0xFE)
            return 0x7FFFFFFFu;
        // Keeps the low six bits, 0 to 63: 0x45 gives 5 and 0xFD gives 61.
        return byte & 0x3F;
    }

    // A name of the table, a namespace, text of the input, or no string at all.
    ComPtr<IQV_HostString> String()
    {
        // The first byte decides the kind: 0x00 to 0x7F a name, 0x80 to 0xBF a namespace, 0xC0 to
        // 0xFE text of the input, 0xFF no string. The tests below run in rising order and depend
        // on it.
        const std::uint8_t byte = Byte();
        // An empty ComPtr, so the call gets a null pointer. That is a different case from a string
        // without characters, which the tables supply.
        if (byte == 0xFF)
            return {};
        // 0x12 is 18, and 18 % 16 is 2, which gives "x:a".
        if (byte < 0x80)
            return qvx::fuzz::HostString(Widened(kNames[byte % kNames.size()]));
        if (byte < 0xC0)
            return qvx::fuzz::HostString(Widened(kNamespaces[byte % kNamespaces.size()]));
        // The low five bits ask for 0 to 31 bytes, cut to what is left: 0xC3 asks for three and
        // gets two when two remain. The subtraction cannot wrap, because m_at stays at or below
        // the size.
        const std::size_t length = std::min<std::size_t>(byte & 0x1F, m_operations.size() - m_at);
        const WideString text = qvx::fuzz::TextFromBytes(m_operations.subspan(m_at, length));
        // Moves on by the bytes taken, not by the characters they became, so the next argument
        // starts right behind the text.
        m_at += length;
        return qvx::fuzz::HostString(text);
    }

    // Lends a node of the pool without a reference of its own. The pointer is good while its slot
    // holds the node, so callers use it before they call Keep, which may overwrite that slot.
    IQV_XMLDOMNode* Node()
    {
        const std::uint8_t byte = Byte();
        // One in sixteen is no node.
        if ((byte & 0xF0) == 0xF0)
            return nullptr;
        // The pool's size is part of the decoding: byte 5 is node 5 among ten nodes but node 1
        // among four.
        return m_nodes[byte % m_nodes.size()].Get();
    }

    // Never null: m_documents only grows during a run. The pointer is lent and stays good until
    // the session ends.
    IQV_XMLDOMDocument* Document() { return m_documents[Byte() % m_documents.size()].Get(); }

    // Whether a copy takes the whole subtree. Once kMaxDeepCopies is reached the answer is no, so
    // the copy is still made, but shallow.
    bool Deep()
    {
        // The byte is read before the limit is tested, so the arguments that follow sit at the
        // same place in the input whether or not the limit was reached.
        if ((Byte() & 1) == 0 || m_deepCopies >= kMaxDeepCopies)
            return false;
        ++m_deepCopies;
        return true;
    }

    // Adds a node of any interface that converts to IQV_XMLDOMNode to the pool, for later steps to
    // act on. Null is ignored, so callers need not test whether their call succeeded. The same
    // node may stand in several slots.
    template <class T>
    void Keep(const ComPtr<T>& node)
    {
        if (!node)
            return;
        // Below kMaxNodes the pool grows; after that the read position picks the slot to replace,
        // for example position 130 gives 130 % 64, slot 2. Letting go of the old node there is
        // part of the test, as its tree or a list may still use it.
        if (m_nodes.size() < kMaxNodes)
            m_nodes.push_back(ComPtr<IQV_XMLDOMNode>::Share(node.Get()));
        else
            m_nodes[m_at % kMaxNodes] = ComPtr<IQV_XMLDOMNode>::Share(node.Get());
    }

    // Takes a document into both pools: m_documents for calls on the document interface, m_nodes
    // for calls that treat it as a node. A document beyond kMaxDocuments is not taken and goes
    // when the caller's own pointer does.
    void AddDocument(const ComPtr<IQV_XMLDOMDocument>& document)
    {
        if (!document || m_documents.size() >= kMaxDocuments)
            return;
        // The byte is read only for a document that is taken; a refused one uses up no input.
        document->SetParseErrorListener(&m_listener, Byte() & 7);
        m_documents.push_back(document);
        // Does not test kMaxNodes. With at most two documents added after the first, the pool can
        // reach 66 entries, and the slots that Keep replaces still lie inside it.
        m_nodes.push_back(ComPtr<IQV_XMLDOMNode>::Share(document.Get()));
    }

    // Stores a list in the slot that the read position gives, for example position 21 gives slot
    // 5, and drops the list that was there. A null list leaves the slot alone. Kept lists outlive
    // the step, so ListWork can read them after the tree under them was edited or loaded anew.
    void KeepList(ComPtr<IQV_XMLDOMNodeList> list)
    {
        if (list)
            m_lists[m_at % kMaxLists] = std::move(list);
    }

    // The same scheme as KeepList, in slots of its own; MapWork reads them.
    void KeepMap(ComPtr<IQV_XMLDOMNamedNodeMap> map)
    {
        if (map)
            m_maps[m_at % kMaxLists] = std::move(map);
    }

    // Loads the input's document part, converted to wide text first. It may run several times in a
    // session, on any of the documents, while nodes and lists from an earlier load are still held.
    void LoadFromMemory(IQV_XMLDOMDocument* document)
    {
        const ComPtr<IQV_HostString> text = qvx::fuzz::HostString(qvx::fuzz::TextFromBytes(m_document));
        if (text)
            document->LoadDocumentFromMemory(text.Get());
    }

    // The file gets the raw bytes, so here the parser decodes them itself, whereas LoadFromMemory
    // hands it text that is already wide.
    void LoadFromFile(IQV_XMLDOMDocument* document)
    {
        const std::filesystem::path file = qvx::fuzz::ScratchFolder() / "dom-ops.xml";
        // When the file cannot be created the load below still runs, on a name that has no file.
        if (FILE* out = std::fopen(file.c_str(), "wb")) {
            std::fwrite(m_document.data(), 1, m_document.size(), out);
            // Closing writes out what stdio still buffers; it has to happen before LoadDocument
            // reads the file.
            std::fclose(out);
        }
        const ComPtr<IQV_HostString> name = qvx::fuzz::HostString(file.string<WCHAR>());
        if (name)
            document->LoadDocument(name.Get());
        std::error_code ignored;
        // The overload with an error code does not throw, so a file that was never created is no
        // problem.
        std::filesystem::remove(file, ignored);
    }

    // Calls the getters that every node has, whatever its type. It reads no operation bytes, so
    // this step is two bytes long in all.
    static void ReadNode(IQV_XMLDOMNode* node)
    {
        ComPtr<IQV_HostString> text;
        node->GetNodeName(text.Receive());
        node->GetNodeValue(text.Receive());
        node->GetNamespaceURI(text.Receive());
        node->GetPrefix(text.Receive());
        node->GetLocalName(text.Receive());
        // Read after the getters above, so that an error one of them left on the node is fetched
        // as a host would fetch it.
        node->GetLastErrorString(text.Receive());
        ULONG number = 0;
        node->GetNodeType(&number);
        node->HasChildNodes(&number);
        node->GetLastErrorCode();
        ULONG64 value = 0;
        node->GetUserData(&value);
    }

    // Follows one link from the node and keeps what it reached, so that repeated steps can walk a
    // loaded tree. A link that leads nowhere leaves the pointer empty, and Keep ignores it.
    void Navigate(IQV_XMLDOMNode* node)
    {
        ComPtr<IQV_XMLDOMNode> next;
        switch (Byte() % 6) {
        case 0:
            node->GetParentNode(next.Receive());
            break;
        case 1:
            node->GetFirstChild(next.Receive());
            break;
        case 2:
            node->GetLastChild(next.Receive());
            break;
        case 3:
            node->GetNextSibling(next.Receive());
            break;
        case 4:
            node->GetPreviousSibling(next.Receive());
            break;
        default: {
            // The owner has a type of its own, hence the separate pointer and the early return. It
            // joins the nodes but not m_documents, so Document does not pick it on this account.
            ComPtr<IQV_XMLDOMDocument> owner;
            node->GetOwnerDocument(owner.Receive());
            Keep(owner);
            return;
        }
        }
        Keep(next);
    }

    // Changes the tree around the node. Nothing here sorts out unsuitable partners: the other node
    // may be null, the node itself, one of its ancestors or a node of another document, so the
    // module's own checks are what is exercised.
    void Edit(IQV_XMLDOMNode* node)
    {
        ComPtr<IQV_XMLDOMNode> result;
        switch (Byte() % 12) {
        case 0: {
            // Named variables fix the order in which the input is read. C++ leaves the order of
            // evaluating arguments open, and two reads inside one call could decode the same input
            // differently under another compiler. The same pattern recurs wherever a call needs
            // several arguments.
            IQV_XMLDOMNode* const child = Node();
            IQV_XMLDOMNode* const reference = Node();
            node->InsertBefore(child, reference, result.Receive());
            break;
        }
        case 1: {
            IQV_XMLDOMNode* const child = Node();
            node->ReplaceChild(child, Node(), result.Receive());
            break;
        }
        case 2:
            node->RemoveChild(Node(), result.Receive());
            break;
        case 3:
            node->AppendChild(Node(), result.Receive());
            break;
        case 4:
            node->CloneNode(Deep(), result.Receive());
            break;
        case 5:
            // The temporary string lives until the end of the whole statement, so the pointer from
            // Get is valid during the call.
            node->SetNodeValue(String().Get());
            break;
        case 6:
            node->SetPrefix(String().Get());
            break;
        case 7:
            node->Normalize();
            break;
        case 8: {
            const ComPtr<IQV_HostString> feature = String();
            ULONG supported = 0;
            node->IsSupported(feature.Get(), String().Get(), &supported);
            break;
        }
        case 9:
            node->SetUserData(Number());
            break;
        case 10:
            node->SetNodeName();
            break;
        default: {
            // Out-parameters left null, as a careless host passes them.
            node->AppendChild(Node(), nullptr);
            node->GetFirstChild(nullptr);
            node->GetNodeName(nullptr);
            break;
        }
        }
        // Comes last because it may release the slot that lends us the node. The choices without a
        // result arrive here with an empty pointer.
        Keep(result);
    }

    // Makes a node that has no parent yet; a later Edit can insert it. The bytes 5, 0, 0, 0, 0
    // read as a step mean: Create, node 0 (not used), document 0, an element, the name "a".
    void Create(IQV_XMLDOMDocument* document)
    {
        switch (Byte() % 11) {
        case 0: {
            ComPtr<IQV_XMLDOMElement> element;
            document->CreateElement(String().Get(), element.Receive());
            Keep(element);
            break;
        }
        case 1: {
            const ComPtr<IQV_HostString> uri = String();
            ComPtr<IQV_XMLDOMElement> element;
            document->CreateElementNS(uri.Get(), String().Get(), element.Receive());
            Keep(element);
            break;
        }
        case 2: {
            ComPtr<IQV_XMLDOMText> text;
            document->CreateTextNode(String().Get(), text.Receive());
            Keep(text);
            break;
        }
        case 3: {
            ComPtr<IQV_XMLDOMComment> comment;
            document->CreateComment(String().Get(), comment.Receive());
            Keep(comment);
            break;
        }
        case 4: {
            ComPtr<IQV_XMLDOMCDATASection> section;
            document->CreateCDATASection(String().Get(), section.Receive());
            Keep(section);
            break;
        }
        case 5: {
            const ComPtr<IQV_HostString> target = String();
            ComPtr<IQV_XMLDOMProcessingInstruction> instruction;
            document->CreateProcessingInstruction(target.Get(), String().Get(), instruction.Receive());
            Keep(instruction);
            break;
        }
        case 6: {
            ComPtr<IQV_XMLDOMAttr> attribute;
            document->CreateAttribute(String().Get(), attribute.Receive());
            Keep(attribute);
            break;
        }
        case 7: {
            const ComPtr<IQV_HostString> uri = String();
            ComPtr<IQV_XMLDOMAttr> attribute;
            document->CreateAttributeNS(uri.Get(), String().Get(), attribute.Receive());
            Keep(attribute);
            break;
        }
        case 8: {
            ComPtr<IQV_XMLDOMEntityReference> reference;
            document->CreateEntityReference(String().Get(), reference.Receive());
            Keep(reference);
            break;
        }
        case 9: {
            ComPtr<IQV_XMLDOMDocumentType> type;
            document->CreateDocumentType(String().Get(), type.Receive());
            Keep(type);
            break;
        }
        default: {
            ComPtr<IQV_XMLDOMDocumentFragment> fragment;
            document->CreateDocumentFragment(fragment.Receive());
            Keep(fragment);
            break;
        }
        }
    }

    // Looks things up in a document and keeps the nodes and lists found, so that later steps can
    // act on them.
    void Query(IQV_XMLDOMDocument* document)
    {
        switch (Byte() % 8) {
        case 0: {
            ComPtr<IQV_XMLDOMNodeList> list;
            document->GetElementsByTagName(String().Get(), list.Receive());
            KeepList(std::move(list));
            break;
        }
        case 1: {
            const ComPtr<IQV_HostString> uri = String();
            ComPtr<IQV_XMLDOMNodeList> list;
            document->GetElementsByTagNameNS(uri.Get(), String().Get(), list.Receive());
            KeepList(std::move(list));
            break;
        }
        case 2: {
            ComPtr<IQV_XMLDOMElement> element;
            document->GetElementById(String().Get(), element.Receive());
            Keep(element);
            break;
        }
        case 3: {
            ComPtr<IQV_XMLDOMElement> element;
            document->GetDocumentElement(element.Receive());
            Keep(element);
            break;
        }
        case 4: {
            ComPtr<IQV_XMLDOMDocumentType> type;
            document->GetDocumentType(type.Receive());
            Keep(type);
            break;
        }
        case 5: {
            ComPtr<IQV_XMLDOMNode> imported;
            // Read before the call, since Deep takes a byte as well and the order of the two would
            // otherwise be open. The node may belong to this document or another, or be null.
            IQV_XMLDOMNode* const node = Node();
            document->ImportNode(node, Deep(), imported.Receive());
            Keep(imported);
            break;
        }
        case 6:
            Implementation(document);
            break;
        // Getters whose results are dropped at once: the strings and the collection are released
        // at the end of the block, and a reference too many would show in the run's check.
        default: {
            ComPtr<IQV_HostString> version, encoding, standalone;
            document->GetXMLDecl(version.Receive(), encoding.Receive(), standalone.Receive());
            ULONG options = 0;
            document->GetDOMOptions(&options);
            ComPtr<IQV_HostCollection> errors;
            document->GetParseErrors(errors.Receive());
            break;
        }
        }
    }

    void Implementation(IQV_XMLDOMDocument* document)
    {
        ComPtr<IQV_XMLDOMImplementation> implementation;
        if (document->GetImplementation(implementation.Receive()) != S_OK || !implementation)
            return;
        // Both strings are read before the choice, so each of the three cases finds its choice
        // byte in the same place, and only the second case reads a further string.
        const ComPtr<IQV_HostString> first = String();
        const ComPtr<IQV_HostString> second = String();
        switch (Byte() % 3) {
        case 0: {
            ULONG has = 0;
            implementation->HasFeature(first.Get(), second.Get(), &has);
            break;
        }
        case 1: {
            ComPtr<IQV_XMLDOMDocumentType> type;
            implementation->CreateDocumentType(first.Get(), second.Get(), String().Get(), type.Receive());
            Keep(type);
            break;
        }
        default: {
            // Empty unless the chosen node is a document type, so CreateDocument is also called
            // without one. The type may already belong to another document.
            const auto type = As<IQV_XMLDOMDocumentType>(Node(), IID_IQV_XMLDOMDocumentType);
            ComPtr<IQV_XMLDOMDocument> created;
            implementation->CreateDocument(first.Get(), second.Get(), type.Get(), created.Receive());
            // With the documents at their limit this does nothing, and the new document goes at
            // the end of the block.
            AddDocument(created);
            break;
        }
        }
        ComPtr<IQV_HostString> message;
        implementation->GetLastErrorString(message.Receive());
        implementation->GetLastErrorCode();
    }

    // Saving, loading, options and the rest of what concerns a whole document. Loads may hit a
    // document whose earlier nodes are still in the pools.
    void DocumentWork(IQV_XMLDOMDocument* document)
    {
        switch (Byte() % 8) {
        case 0: {
            ComPtr<IQV_HostString> saved;
            document->SaveDocumentIntoString(Byte() & 3, nullptr, saved.Receive());
            break;
        }
        case 1: {
            const std::filesystem::path file = qvx::fuzz::ScratchFolder() / "dom-ops-saved.xml";
            const ComPtr<IQV_HostString> name = qvx::fuzz::HostString(file.string<WCHAR>());
            const std::uint8_t choice = Byte();
            ComPtr<IQV_HostString> encoding;
            // Bytes from 0xF0 up leave the encoding null, so one save in sixteen choices names no
            // encoding.
            if (choice < 0xF0)
                encoding = qvx::fuzz::HostString(Widened(kEncodings[choice % kEncodings.size()]));
            document->SaveDocument(name.Get(), encoding.Get(), Byte() & 3);
            std::error_code ignored;
            // Also runs after a failed save, so no file stays behind for a later run to find.
            std::filesystem::remove(file, ignored);
            break;
        }
        case 2:
            if (!m_document.empty())
                LoadFromMemory(document);
            break;
        case 3:
            if (!m_document.empty())
                LoadFromFile(document);
            break;
        case 4:
            document->SetDOMOptions(Byte() | (Byte() & 3) << 8);
            break;
        case 5: {
            const ComPtr<IQV_HostString> version = String();
            const ComPtr<IQV_HostString> encoding = String();
            document->SetXMLDecl(version.Get(), encoding.Get(), String().Get());
            break;
        }
        case 6: {
            // Four of the five strings get names and the last is read in the call, which leaves a
            // single read there and so one fixed order.
            const ComPtr<IQV_HostString> uri = String();
            const ComPtr<IQV_HostString> element = String();
            const ComPtr<IQV_HostString> type = String();
            const ComPtr<IQV_HostString> publicId = String();
            document->CreateDocument(uri.Get(), element.Get(), type.Get(), publicId.Get(), String().Get());
            break;
        }
        default: {
            ComPtr<IQV_XMLDOMDocument> created;
            // The limit is tested first, so no document is created just to be thrown away. At the
            // limit, or when creation fails, the step changes the listener of an existing document
            // instead; Run takes it off again at the end.
            if (m_documents.size() < kMaxDocuments && SUCCEEDED(QV_CreateXMLDOMDocument(created.Receive())))
                AddDocument(created);
            else
                document->SetParseErrorListener(Byte() & 1 ? &m_listener : nullptr, Byte() & 7);
            break;
        }
        }
    }

    // Calls on one element, mostly about its attributes. The first string is read before the
    // choice and serves as a name or a namespace depending on the case; cases that need none still
    // use up its bytes.
    void ElementWork(IQV_XMLDOMElement* element)
    {
        ComPtr<IQV_HostString> text;
        ComPtr<IQV_XMLDOMAttr> attribute;
        const ComPtr<IQV_HostString> first = String();
        switch (Byte() % 13) {
        case 0:
            element->GetTagName(text.Receive());
            break;
        case 1:
            element->GetAttribute(first.Get(), text.Receive());
            break;
        case 2:
            element->GetAttributeNode(first.Get(), attribute.Receive());
            break;
        case 3: {
            ComPtr<IQV_XMLDOMNodeList> list;
            element->GetElementsByTagName(first.Get(), list.Receive());
            KeepList(std::move(list));
            break;
        }
        case 4:
            element->SetAttribute(first.Get(), String().Get());
            break;
        case 5: {
            // Empty when the chosen node is null or no attribute. An attribute that already sits
            // on another element gets through, which the DOM has to refuse.
            const auto node = As<IQV_XMLDOMAttr>(Node(), IID_IQV_XMLDOMAttr);
            element->SetAttributeNode(node.Get(), attribute.Receive());
            break;
        }
        case 6: {
            const auto node = As<IQV_XMLDOMAttr>(Node(), IID_IQV_XMLDOMAttr);
            element->RemoveAttributeNode(node.Get(), attribute.Receive());
            break;
        }
        case 7:
            element->RemoveAttribute(first.Get());
            break;
        case 8:
            element->GetAttributeNS(first.Get(), String().Get(), text.Receive());
            break;
        case 9: {
            const ComPtr<IQV_HostString> name = String();
            element->SetAttributeNS(first.Get(), name.Get(), String().Get());
            break;
        }
        case 10:
            element->RemoveAttributeNS(first.Get(), String().Get());
            break;
        case 11:
            element->GetAttributeNodeNS(first.Get(), String().Get(), attribute.Receive());
            break;
        // Two calls in one step: the attribute goes in first, then the search runs over the
        // element's descendants.
        default: {
            const auto node = As<IQV_XMLDOMAttr>(Node(), IID_IQV_XMLDOMAttr);
            element->SetAttributeNodeNS(node.Get(), attribute.Receive());
            ComPtr<IQV_XMLDOMNodeList> list;
            element->GetElementsByTagNameNS(first.Get(), String().Get(), list.Receive());
            KeepList(std::move(list));
            break;
        }
        }
        // Takes up an attribute that a call gave back, such as one that was replaced or removed,
        // so that a later step can set it again elsewhere.
        Keep(attribute);
    }

    // Calls on one attribute. Step holds it through a pointer of its own, so it stays alive here
    // whatever Keep replaces.
    void AttributeWork(IQV_XMLDOMAttr* attribute)
    {
        ComPtr<IQV_HostString> text;
        ULONG number = 0;
        switch (Byte() % 5) {
        case 0:
            attribute->GetName(text.Receive());
            attribute->GetValue(text.Receive());
            attribute->GetSpecified(&number);
            break;
        case 1:
            attribute->SetValue(String().Get());
            break;
        case 2: {
            ComPtr<IQV_XMLDOMElement> owner;
            attribute->GetOwnerElement(owner.Receive());
            Keep(owner);
            break;
        }
        case 3:
            attribute->RequireTextNodeCreation(&number);
            break;
        default:
            attribute->DoTextNodeCreation();
            break;
        }
    }

    // Calls shared by the node types with character data. Offsets reach 63 and the two edge
    // values, while a text from String is at most 31 bytes long, so ranges past the end come up
    // often.
    void CharacterDataWork(IQV_XMLDOMCharacterData* data)
    {
        ComPtr<IQV_HostString> text;
        ULONG length = 0;
        switch (Byte() % 9) {
        case 0:
            data->SetData(String().Get());
            break;
        case 1:
            data->GetData(text.Receive());
            data->GetLength(&length);
            break;
        case 2: {
            const ULONG offset = Number();
            data->SubstringData(offset, Number(), text.Receive());
            break;
        }
        case 3:
            data->AppendData(String().Get());
            break;
        case 4: {
            const ULONG offset = Number();
            data->InsertData(offset, String().Get());
            break;
        }
        case 5: {
            const ULONG offset = Number();
            data->DeleteData(offset, Number());
            break;
        }
        case 6: {
            const ULONG offset = Number();
            const ULONG count = Number();
            data->ReplaceData(offset, count, String().Get());
            break;
        }
        // Remainders 7 and 8 both land here, which gives SplitText two chances in nine.
        default: {
            // Empty for character data that is not text, such as a comment; the step then reads no
            // number and changes nothing.
            const auto textNode = As<IQV_XMLDOMText>(data, IID_IQV_XMLDOMText);
            ComPtr<IQV_XMLDOMText> split;
            if (textNode)
                textNode->SplitText(Number(), split.Receive());
            Keep(split);
            break;
        }
        }
    }

    // Processing instructions, document types, entities and notations.
    void DeclarationWork(IQV_XMLDOMNode* node)
    {
        // The four tests below ask the node itself what it is. A node that answers to none of the
        // interfaces passes through without a byte being read.
        ComPtr<IQV_HostString> text;
        if (const auto instruction = As<IQV_XMLDOMProcessingInstruction>(node, IID_IQV_XMLDOMProcessingInstruction)) {
            instruction->GetTarget(text.Receive());
            instruction->GetData(text.Receive());
            instruction->SetData(String().Get());
        }
        if (const auto type = As<IQV_XMLDOMDocumentType>(node, IID_IQV_XMLDOMDocumentType)) {
            type->GetName(text.Receive());
            type->GetPublicId(text.Receive());
            type->GetSystemId(text.Receive());
            type->GetInternalSubset(text.Receive());
            // Set and then read back, so that the getter also runs on a value that was just
            // replaced.
            type->SetCustomData(String().Get());
            type->GetCustomData(text.Receive());
            ComPtr<IQV_XMLDOMNamedNodeMap> map;
            // One byte picks which of the two maps is kept. The DOM standard does not let a caller
            // alter either, so MapWork's edits on them reach the refusals.
            if (Byte() & 1)
                type->GetEntities(map.Receive());
            else
                type->GetNotations(map.Receive());
            KeepMap(std::move(map));
        }
        // Such nodes come into the pool by way of MapWork, for example, from a map that
        // GetEntities gave.
        if (const auto entity = As<IQV_XMLDOMEntity>(node, IID_IQV_XMLDOMEntity)) {
            entity->GetPublicId(text.Receive());
            entity->GetSystemId(text.Receive());
            entity->GetNotationName(text.Receive());
        }
        if (const auto notation = As<IQV_XMLDOMNotation>(node, IID_IQV_XMLDOMNotation)) {
            notation->GetPublicId(text.Receive());
            notation->GetSystemId(text.Receive());
        }
    }

    // Reads from one of the kept lists, which may be older than the latest edits to its tree.
    void ListWork()
    {
        IQV_XMLDOMNodeList* const list = m_lists[Byte() % kMaxLists].Get();
        // A slot that was never filled is empty; the step then ends without further reads.
        if (!list)
            return;
        ULONG length = 0;
        list->GetLength(&length);
        ComPtr<IQV_XMLDOMNode> item;
        // The index is deliberately not held to the length just read, so positions past the end
        // are asked for too.
        list->Item(Number(), item.Receive());
        Keep(item);
        ComPtr<IQV_HostString> message;
        list->GetLastErrorString(message.Receive());
        list->GetLastErrorCode();
    }

    // Works on a kept map: the attributes of an element, or the entities or notations of a
    // document type. Edits through an attribute map act on its element, which other steps may hold
    // as well.
    void MapWork()
    {
        IQV_XMLDOMNamedNodeMap* const map = m_maps[Byte() % kMaxLists].Get();
        if (!map)
            return;
        ComPtr<IQV_XMLDOMNode> result;
        switch (Byte() % 8) {
        case 0:
            // The node may be null, of the wrong type or an attribute in use on another element;
            // the map has to tell them apart.
            map->SetNamedItem(Node(), result.Receive());
            break;
        case 1:
            map->Item(Number(), result.Receive());
            break;
        case 2:
            map->GetNamedItem(String().Get(), result.Receive());
            break;
        case 3: {
            ULONG length = 0;
            map->GetLength(&length);
            ComPtr<IQV_HostString> message;
            map->GetLastErrorString(message.Receive());
            map->GetLastErrorCode();
            break;
        }
        case 4:
            map->RemoveNamedItem(String().Get(), result.Receive());
            break;
        case 5: {
            const ComPtr<IQV_HostString> uri = String();
            map->GetNamedItemNS(uri.Get(), String().Get(), result.Receive());
            break;
        }
        case 6:
            map->SetNamedItemNS(Node(), result.Receive());
            break;
        default: {
            const ComPtr<IQV_HostString> uri = String();
            map->RemoveNamedItemNS(uri.Get(), String().Get(), result.Receive());
            break;
        }
        }
        Keep(result);
    }

    // The exports that move a node between its interfaces, both ways.
    void Convert(IQV_XMLDOMNode* node)
    {
        // Filled by the way back and kept at the end. On success the pool gains one more reference
        // to a node, obtained by another route, so an unbalanced count in either export would show
        // in the run's check.
        ComPtr<IQV_XMLDOMNode> back;
        switch (Byte() % 8) {
        case 0: {
            ComPtr<IQV_XMLDOMElement> element;
            // The way back is tried only after S_OK, because the pointer is empty otherwise.
            if (QV_ConvertNodeToElement(node, element.Receive()) == S_OK)
                QV_ConvertElementToNode(element.Get(), back.Receive());
            break;
        }
        case 1: {
            ComPtr<IQV_XMLDOMAttr> attribute;
            if (QV_ConvertNodeToAttr(node, attribute.Receive()) == S_OK)
                QV_ConvertAttrToNode(attribute.Get(), back.Receive());
            break;
        }
        case 2: {
            ComPtr<IQV_XMLDOMText> text;
            if (QV_ConvertNodeToText(node, text.Receive()) == S_OK)
                QV_ConvertTextToNode(text.Get(), back.Receive());
            break;
        }
        case 3: {
            // One direction only: the document is released at the end of the block and nothing is
            // kept.
            ComPtr<IQV_XMLDOMDocument> document;
            QV_ConvertNodeToDocument(node, document.Receive());
            break;
        }
        case 4: {
            ComPtr<IQV_XMLDOMDocumentType> type;
            if (QV_ConvertNodeToDocumentType(node, type.Receive()) == S_OK)
                QV_ConvertDocumentTypeToNode(type.Get(), back.Receive());
            break;
        }
        case 5:
            // For this type and the two below, QueryInterface supplies the special interface, and
            // the export under test is the one that leads back to the node.
            if (const auto section = As<IQV_XMLDOMCDATASection>(node, IID_IQV_XMLDOMCDATASection))
                QV_ConvertCDATASectionToNode(section.Get(), back.Receive());
            break;
        case 6:
            if (const auto instruction = As<IQV_XMLDOMProcessingInstruction>(node, IID_IQV_XMLDOMProcessingInstruction))
                QV_ConvertProcessingInstructionToNode(instruction.Get(), back.Receive());
            break;
        default:
            if (const auto comment = As<IQV_XMLDOMComment>(node, IID_IQV_XMLDOMComment))
                QV_ConvertCommentToNode(comment.Get(), back.Receive());
            break;
        }
        Keep(back);
    }

    // The encoding and locale exports; a locale the run sets goes back after.
    void Services()
    {
        // Nothing obtained here goes into the pools; strings are released when the method ends.
        ComPtr<IQV_HostString> text;
        ULONG number = 0;
        switch (Byte() % 5) {
        case 0: {
            // The count first, then an array of that many, as a host asks.
            QV_GetSupportedEncodings(nullptr, &number);
            // Raw pointers, started as null so that entries the second call does not fill can be
            // told from those it does. With a count of 0 the second call is skipped.
            std::vector<IQV_HostString*> names(number, nullptr);
            if (!names.empty())
                QV_GetSupportedEncodings(names.data(), &number);
            // The array does not own its strings, so each one received is released here by hand.
            for (IQV_HostString* name : names)
                if (name)
                    name->Release();
            break;
        }
        case 1:
            QV_IsEncodingSupported(String().Get(), &number);
            break;
        case 2:
            QV_GetDefaultEncoding(text.Receive());
            break;
        case 3:
            QV_GetAnsiEncoding(text.Receive());
            break;
        default: {
            // LC_ALL and the five categories, and one out of range.
            const LONG category = static_cast<LONG>(Byte() % 7);
            // Holds the locale from before the change. A fuzzer runs many inputs in one process,
            // and a locale left behind would make an input's result depend on those that ran
            // earlier.
            ComPtr<IQV_HostString> before;
            const bool known = QV_GetLocale(category, before.Receive()) == S_OK && before;
            // Put back only when the change took effect and the old value is known; a refused
            // change leaves nothing to undo.
            if (QV_SetLocale(category, String().Get()) == S_OK && known)
                QV_SetLocale(category, before.Get());
            break;
        }
        }
    }

    // One operation: the first byte says what, the second which node, and the called method reads
    // the rest. The node byte is read even for operations that do not use it, so arguments start
    // at the third byte throughout.
    void Step()
    {
        const std::uint8_t operation = Byte();
        // Lent by the pool and never null, because the pool keeps at least one entry. The methods
        // called below finish with it before they call Keep.
        IQV_XMLDOMNode* const node = m_nodes[Byte() % m_nodes.size()].Get();
        // QVX_FUZZ_TRACE=1 prints each step, to read back what an input did.
        static const bool trace = std::getenv("QVX_FUZZ_TRACE") != nullptr;
        if (trace) {
            ULONG type = 0;
            node->GetNodeType(&type);
            std::fprintf(stderr, "step at %zu: operation %u on a node of type %u (%zu nodes)\n", m_at - 2,
                         operation % 16u, static_cast<unsigned>(type), m_nodes.size());
        }
        // Four bits select the operation, so 0x04 and 0x24 both mean Edit. The upper bits matter
        // for operation 15 alone.
        switch (operation % 16) {
        case 0:
            ReadNode(node);
            break;
        case 1:
            Navigate(node);
            break;
        case 2: {
            ComPtr<IQV_XMLDOMNodeList> children;
            // The list is kept rather than read here; ListWork picks it up in a later step.
            node->GetChildNodes(children.Receive());
            KeepList(std::move(children));
            break;
        }
        case 3: {
            ComPtr<IQV_XMLDOMNamedNodeMap> attributes;
            // Gives a map for elements; where the node has none, KeepMap leaves its slot
            // unchanged.
            node->GetAttributes(attributes.Receive());
            KeepMap(std::move(attributes));
            break;
        }
        case 4:
            Edit(node);
            break;
        case 5:
            Create(Document());
            break;
        case 6:
            Query(Document());
            break;
        case 7:
            DocumentWork(Document());
            break;
        case 8:
            // When the node is of another type the step does nothing more, having used two bytes.
            // The same goes for the two operations below.
            if (const auto element = As<IQV_XMLDOMElement>(node, IID_IQV_XMLDOMElement))
                ElementWork(element.Get());
            break;
        case 9:
            if (const auto attribute = As<IQV_XMLDOMAttr>(node, IID_IQV_XMLDOMAttr))
                AttributeWork(attribute.Get());
            break;
        case 10:
            if (const auto data = As<IQV_XMLDOMCharacterData>(node, IID_IQV_XMLDOMCharacterData))
                CharacterDataWork(data.Get());
            break;
        case 11:
            DeclarationWork(node);
            break;
        case 12:
            ListWork();
            break;
        case 13:
            MapWork();
            break;
        case 14:
            Convert(node);
            break;
        case 15:
            // Bit 4 splits the operation: 0x1F runs Services, 0x0F falls through and drops a node.
            if (operation & 0x10) {
                Services();
                break;
            }
            [[fallthrough]];
        // Reached only by the fall-through, since the remainder covers 0 to 15 and each value has
        // its case.
        default:
            // The host lets go of a node (never the documents, kept first).
            if (m_nodes.size() > m_documents.size())
                m_nodes.pop_back();
            break;
        }
    }

    Bytes m_operations;
    Bytes m_document;
    // Offset of the next unread byte. It also picks the slots that Keep, KeepList and KeepMap
    // replace, so a change in how many bytes a step reads changes those too.
    std::size_t m_at = 0;
    // Deep copies granted so far in this session, counted when asked for, whether or not the call
    // then succeeds.
    int m_deepCopies = 0;
    // Declared first: the documents hold it without a reference.
    qvhost::HostErrorListener m_listener;
    // Members are destroyed in reverse order: maps, lists and nodes go first, then the documents,
    // then the listener. A node can therefore be released while its document still lives.
    std::vector<ComPtr<IQV_XMLDOMDocument>> m_documents;
    std::vector<ComPtr<IQV_XMLDOMNode>> m_nodes;
    // Slots start empty and are filled in no particular order, so readers test for null.
    std::array<ComPtr<IQV_XMLDOMNodeList>, kMaxLists> m_lists;
    std::array<ComPtr<IQV_XMLDOMNamedNodeMap>, kMaxLists> m_maps;
};

}  // namespace

// Entry point that the fuzzing engine calls once per input. It keeps no state of its own between
// calls, so that an input can be replayed alone.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Bytes input(data, size);
    // Declared before the session so that it outlives it. What is still alive when the check ends
    // is then a real leak and not something the session holds.
    const qvx::fuzz::RunCheck check("DomOps");
    const auto [operations, document] = qvx::fuzz::SplitAtSeparator(input);
    // A temporary: its pools are released at the end of this statement, before the check goes out
    // of scope.
    Session(operations, document).Run();
    return 0;
}
