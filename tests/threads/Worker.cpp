/*
 * Drives one worker's use of the module and writes the results down as text, so that rounds can be
 * compared step by step. RunRound calls seven scenarios in turn, which append to one Transcript:
 * outcomes go to its steps, and answers other than the expected HRESULT go to its problems through
 * Expect. The helpers turn trees, records, host strings and files into text. Each worker's tag
 * marks its texts and its files lie in a folder named by its index, so workers with different
 * indexes share no file.
 */
#include "Worker.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <system_error>

#include "Assertions.h"
#include "Files.h"
#include "HostStrings.h"
#include "qvcore/qvcore.h"
#include "qvhost/HostCollection.h"
#include "qvhost/HostErrorListener.h"
#include "qvxerces/IQV_XMLDOMDocumentType.h"
#include "qvxerces/IQV_XMLDOMElement.h"
#include "qvxerces/IQV_XMLDOMImplementation.h"
#include "qvxerces/IQV_XMLDOMNamedNodeMap.h"
#include "qvxerces/IQV_XMLDOMNodeList.h"
#include "qvxerces/IQV_XMLDOMText.h"
#include "qvxerces/IQV_XMLTrace.h"

namespace qvx::test {

namespace {

// The number of names QV_GetSupportedEncodings gives.
constexpr ULONG kSupportedEncodingCount = 27;

// Copies char by char without decoding, so it is right for ASCII alone; the constructor passes it
// decimal digits.
WideString Widen(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

// A host string's text; a null string reads "(null)".
std::string HostText(IQV_HostString* string)
{
    const WCHAR* text = nullptr;
    // Two empty cases stay apart: no string, or a failing GetText, reads "(null)", while a string
    // whose text pointer is null reads as empty text.
    if (string == nullptr || FAILED(string->GetText(&text)))
        return "(null)";
    return Utf8(text != nullptr ? text : QV_TEXT(""));
}

std::string HostText(const HostStringPtr& string) { return HostText(string.Get()); }

// Notes a mismatch and goes on, without a gtest assertion, so that the test can judge the problems
// after the threads are done. The match is exact: S_FALSE where S_OK is expected counts as a
// problem, though both are success codes.
void Expect(Transcript& transcript, HRESULT expected, HRESULT actual, std::string_view what)
{
    if (actual != expected)
        transcript.problems.push_back(std::string(what) + " answered " + DescribeHResult(actual) + ", expected " +
                                      DescribeHResult(expected));
}

std::string FileBytes(const std::filesystem::path& path)
{
    // A file that cannot be read becomes a text with its file name, so the failure shows in the
    // step's outcome and the round goes on.
    return ReadFileBytes(path).value_or("(unreadable: " + path.filename().string() + ")");
}

// Everything from offset on; the trace log's banner carries the time.
std::string FileBytesFrom(const std::filesystem::path& path, std::uintmax_t offset)
{
    const std::string bytes = FileBytes(path);
    // With offset 120 and 150 bytes the last 30 come back, and with exactly 120 bytes an empty
    // text. A text shorter than offset comes back whole, since substr would throw for it.
    return offset <= bytes.size() ? bytes.substr(offset) : bytes;
}

std::uintmax_t SizeOf(const std::filesystem::path& path)
{
    // The error_code overload does not throw; an absent file counts as 0 bytes, and FileBytesFrom
    // then drops nothing.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

HostStringPtr PathString(const std::filesystem::path& path) { return MakeHostString(path.string<WCHAR>()); }

// Declared ahead because WalkItems and Walk call each other.
void Walk(Transcript& transcript, IQV_XMLDOMNode* node, int depth, std::string& out);

// Walks every item of an attribute map or a child list, which answer the
// same GetLength and Item; a null items is a node that has none.
template <class Items>
void WalkItems(Transcript& transcript, Items* items, const std::string& interfaceName, int depth, std::string& out)
{
    if (!items)
        return;
    // Starts at 0, so a GetLength that fails without writing it leads to an empty walk. An Item
    // that gives no node is skipped, and the loop goes on with the next index.
    ULONG count = 0;
    Expect(transcript, S_OK, items->GetLength(&count), interfaceName + "::GetLength");
    for (ULONG index = 0; index < count; ++index) {
        ComPtr<IQV_XMLDOMNode> item;
        Expect(transcript, S_OK, items->Item(index, item.Receive()), interfaceName + "::Item");
        if (item)
            Walk(transcript, item.Get(), depth, out);
    }
}

// The tree under node, one line per node: depth, type, name and value; the
// attributes through the node's map, the children through its list.
void Walk(Transcript& transcript, IQV_XMLDOMNode* node, int depth, std::string& out)
{
    ULONG type = 0;
    HostStringPtr name;
    HostStringPtr value;
    Expect(transcript, S_OK, node->GetNodeType(&type), "GetNodeType");
    Expect(transcript, S_OK, node->GetNodeName(name.Receive()), "GetNodeName");
    Expect(transcript, S_OK, node->GetNodeValue(value.Receive()), "GetNodeValue");
    // A node of type 1 named item at depth 1, with a null value string, gives two spaces and then
    // "1 item = (null)".
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += std::to_string(type) + " " + HostText(name) + " = " + HostText(value) + "\n";

    ComPtr<IQV_XMLDOMNamedNodeMap> attributes;
    // S_OK is expected for every node, also for one that has no map, which WalkItems then skips.
    // An attribute is walked like any other node, so the children it answers are printed one level
    // deeper still.
    Expect(transcript, S_OK, node->GetAttributes(attributes.Receive()), "GetAttributes");
    WalkItems(transcript, attributes.Get(), "IQV_XMLDOMNamedNodeMap", depth + 1, out);
    ComPtr<IQV_XMLDOMNodeList> children;
    Expect(transcript, S_OK, node->GetChildNodes(children.Receive()), "GetChildNodes");
    WalkItems(transcript, children.Get(), "IQV_XMLDOMNodeList", depth + 1, out);
}

std::string WalkOf(Transcript& transcript, IQV_XMLDOMNode* node)
{
    std::string out;
    Walk(transcript, node, 0, out);
    return out;
}

std::string SavedIntoString(Transcript& transcript, IQV_XMLDOMDocument* document, ULONG indent)
{
    HostStringPtr text;
    Expect(transcript, S_OK, document->SaveDocumentIntoString(indent, nullptr, text.Receive()),
           "SaveDocumentIntoString");
    return HostText(text);
}

// Every record from the first that opens a row, as a host reads a table.
std::string RecordsOf(IQV_XMLSAXHandler* handler)
{
    std::string out;
    QVXML_SAXRECORD* record = nullptr;
    // Anything but S_OK, so also S_FALSE, means no row and gives an empty text. After a success
    // the first record is already in hand, hence a loop that writes before it asks for the next.
    if (handler->GetRow(&record) != S_OK)
        return out;
    do {
        // Value x in column 1 that opens a row, with occurrence 0, reads "x @1 row #0"; without
        // the row start the word row is left out.
        out += (record->pszValue != nullptr ? Utf8(record->pszValue) : std::string("(null)")) + " @" +
               std::to_string(record->nColumn) + (record->bRowStart != 0 ? " row" : "") + " #" +
               std::to_string(record->nOccurrence) + "\n";
    } while (handler->GetNextRecord(&record) == S_OK);
    return out;
}

// The host's template list as lines; each item gets the next column, as a
// host numbers them before a template import.
std::string NumberItems(QVCORE_LIST list)
{
    std::string out;
    std::int16_t column = 0;
    for (void* element = QVCORE_ListFirst(list); element != nullptr; element = QVCORE_ListNext(list)) {
        auto* const item = static_cast<QVXML_SAXTEMPLATEITEM*>(element);
        auto text = [](const XMLCh* part) { return part != nullptr ? Utf8(part) : std::string("(null)"); };
        out += std::to_string(item->nKind) + " " + text(item->pszName) + " " + text(item->pszPath) + " = " +
               text(item->pszValue) + "\n";
        // Columns count from 0 in list order and are written into the host's own items, so the
        // call changes the list as well as describing it. The printed line leaves the column out.
        item->nColumn = column++;
    }
    return out;
}

// The host's pool with its template list; the items and their texts are freed
// with it, as the host frees them.
class TemplateList {
public:
    // m_pool is declared before m_list and so is made first, which the list's creation needs. If
    // the pool fails the list stays null, so a user need only test List().
    TemplateList() : m_pool(QVCORE_PoolCreate(0)), m_list(m_pool != nullptr ? QVCORE_ListCreate(m_pool, 0) : nullptr) {}
    ~TemplateList()
    {
        if (m_list != nullptr) {
            // Each pass removes the current entry, so the loop goes on with QVCORE_ListCurrent and
            // not with QVCORE_ListNext. The texts are freed before the item that points to them,
            // and the pool goes last, since the list and the items belong to it.
            for (void* element = QVCORE_ListFirst(m_list); element != nullptr; element = QVCORE_ListCurrent(m_list)) {
                auto* const item = static_cast<QVXML_SAXTEMPLATEITEM*>(element);
                QVCORE_PoolFree(m_pool, item->pszName);
                QVCORE_PoolFree(m_pool, item->pszPath);
                QVCORE_PoolFree(m_pool, item->pszValue);
                QVCORE_PoolFree(m_pool, item);
                QVCORE_ListRemoveCurrent(m_list);
            }
            QVCORE_ListDestroy(m_list);
        }
        if (m_pool != nullptr)
            QVCORE_PoolDestroy(m_pool);
    }
    TemplateList(const TemplateList&) = delete;
    TemplateList& operator=(const TemplateList&) = delete;

    QVCORE_POOL Pool() const { return m_pool; }
    QVCORE_LIST List() const { return m_list; }

private:
    QVCORE_POOL m_pool;
    QVCORE_LIST m_list;
};

}  // namespace

// gtest finds this overload through the namespace of Step and uses it when a comparison of steps
// fails. PrintToString quotes and escapes the outcome, so bytes such as UTF-16 text stay readable
// in the message.
void PrintTo(const Step& step, std::ostream* out)
{
    *out << step.name << ": " << ::testing::PrintToString(step.outcome);
}

// Members are initialised in the order their class declares them, whatever the order here, so
// m_tag must be declared ahead of m_documentText and m_dataText, which are built from it. Index 3
// gives the tag "w3" and the folder "worker-3". The document text mixes an entity, a CDATA
// section, a processing instruction, a prefixed element and a non-ASCII letter; in the data text
// Bob's row has no age.
Worker::Worker(const ModuleExports& module, int index, const std::filesystem::path& folder)
    : m_module(module),
      m_index(static_cast<std::size_t>(index)),
      m_tag(QV_TEXT("w") + Widen(std::to_string(index))),
      m_folder(folder / ("worker-" + std::to_string(index))),
      // clang-format off
      m_documentText(QV_TEXT("<!-- order of ") + m_tag + QV_TEXT(" -->")
                     QV_TEXT("<order id=\"") + m_tag + QV_TEXT("\" xmlns:q=\"urn:q\">")
                     QV_TEXT("<item sku=\"A-") + m_tag + QV_TEXT("\" qty=\"2\">Pens &amp; paper \u00E9</item>")
                     QV_TEXT("<item sku=\"B-") + m_tag + QV_TEXT("\"><![CDATA[<raw ") + m_tag + QV_TEXT(">]]></item>")
                     QV_TEXT("<?note keep ") + m_tag + QV_TEXT("?>")
                     QV_TEXT("<q:extra q:flag=\"yes\">x</q:extra>")
                     QV_TEXT("</order>")),
      // clang-format on
      // clang-format off
      m_dataText(QV_TEXT("<data>")
                 QV_TEXT("<row><name>Ann-") + m_tag + QV_TEXT("</name><age unit=\"y\">30</age></row>")
                 QV_TEXT("<row><name>Bob-") + m_tag + QV_TEXT("</name></row>")
                 QV_TEXT("<row><name>Cy-") + m_tag + QV_TEXT("</name><age unit=\"m\">5</age></row>")
                 QV_TEXT("</data>")),
      // clang-format on
      m_templateText(QV_TEXT("<data><row><name>n</name><age unit=\"u\">a</age></row></data>"))
{
    // The folder must exist before the file is written. data.xml holds the rows of m_dataText
    // behind a declaration that names UTF-8, so DefaultImport can read the same data from a string
    // and from a file.
    std::filesystem::create_directories(m_folder);
    WriteFileBytes(File("data.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + Utf8(m_dataText));
}

Transcript Worker::RunRound() const
{
    // The scenarios in an order that starts at the worker's index, so that at
    // any moment different workers are in different ones.
    using Scenario = void (Worker::*)(Transcript&) const;
    constexpr std::array<Scenario, 7> kScenarios = {
        &Worker::DocumentWork,  &Worker::ImplementationWork, &Worker::CollectParseErrors, &Worker::SaxWork,
        &Worker::EncodedWrites, &Worker::TraceLog,           &Worker::EncodingQueries};
    Transcript transcript;
    // The index wraps round the seven scenarios: worker 3 runs 3, 4, 5, 6, 0, 1, 2, and worker 7
    // starts at 0 like worker 0. The order is fixed per worker, so its transcripts from different
    // rounds line up step by step.
    for (std::size_t step = 0; step < kScenarios.size(); ++step)
        (this->*kScenarios[(m_index + step) % kScenarios.size()])(transcript);
    return transcript;
}

void Worker::DocumentWork(Transcript& transcript) const
{
    // The edit comes before the import, so the imported copies show the edited tree.
    // LoadFromFileAndSave comes last because it reads the saved.xml that EditAndSave writes.
    if (const auto document = LoadedFromMemory(transcript)) {
        EditAndSave(transcript, document.Get());
        ImportNodes(transcript, document.Get());
    }
    LoadFromFileAndSave(transcript);
}

void Worker::ImplementationWork(Transcript& transcript) const
{
    ComPtr<IQV_XMLDOMDocument> owner;
    Expect(transcript, S_OK, m_module.QV_CreateXMLDOMDocument(owner.Receive()), "QV_CreateXMLDOMDocument");
    if (!owner)
        return;
    const HostStringPtr ownerName = MakeHostString(QV_TEXT("owner"));
    Expect(transcript, S_OK, owner->CreateDocument(nullptr, ownerName.Get(), ownerName.Get(), nullptr, nullptr),
           "CreateDocument");
    ComPtr<IQV_XMLDOMImplementation> implementation;
    Expect(transcript, S_OK, owner->GetImplementation(implementation.Receive()), "GetImplementation");
    if (!implementation)
        return;
    ULONG core = 0;
    // The temporary host strings live until the end of the whole call expression, so the pointers
    // from Get hold for the call; the same form is used throughout this code.
    Expect(
        transcript, S_OK,
        implementation->HasFeature(MakeHostString(QV_TEXT("Core")).Get(), MakeHostString(QV_TEXT("2.0")).Get(), &core),
        "HasFeature");

    // Types of no tree, which Xerces keeps in a store that every thread
    // shares: one released as it is, one given to a new tree.
    const HostStringPtr typeName = MakeHostString(QV_TEXT("made-") + m_tag);
    const HostStringPtr publicId = MakeHostString(QV_TEXT("-//qvx//") + m_tag + QV_TEXT("//EN"));
    const HostStringPtr systemId = MakeHostString(m_tag + QV_TEXT(".dtd"));
    ComPtr<IQV_XMLDOMDocumentType> loose;
    Expect(transcript, S_OK,
           implementation->CreateDocumentType(typeName.Get(), publicId.Get(), systemId.Get(), loose.Receive()),
           "CreateDocumentType");
    ComPtr<IQV_XMLDOMDocumentType> given;
    Expect(transcript, S_OK,
           implementation->CreateDocumentType(typeName.Get(), publicId.Get(), systemId.Get(), given.Receive()),
           "CreateDocumentType");
    // A missing type or document is written as "(none)", so from here on the step is added in any
    // case and a failure shows in its text as well as in the problems.
    std::string looseName = "(none)";
    if (loose) {
        HostStringPtr name;
        Expect(transcript, S_OK, loose->GetNodeName(name.Receive()), "GetNodeName");
        looseName = HostText(name);
    }
    ComPtr<IQV_XMLDOMDocument> made;
    Expect(transcript, S_OK, implementation->CreateDocument(nullptr, typeName.Get(), given.Get(), made.Receive()),
           "IQV_XMLDOMImplementation::CreateDocument");
    const std::string saved = made ? SavedIntoString(transcript, made.Get(), 0) : std::string("(none)");
    transcript.steps.push_back(
        {"documents of the implementation", "Core 2.0: " + std::to_string(core) + ", " + looseName + ", " + saved});
}

void Worker::SaxWork(Transcript& transcript) const
{
    // trace is declared before parser, so on return the parser's reference goes first. The three
    // parts below share both objects and run in turn on the one parser.
    ComPtr<IQV_XMLTrace> trace;
    Expect(transcript, S_OK, m_module.QV_CreateXMLTrace(trace.Receive()), "QV_CreateXMLTrace");
    ComPtr<IQV_XMLSAXParser> parser;
    Expect(transcript, S_OK, m_module.QV_CreateXMLSAXParser(parser.Receive()), "QV_CreateXMLSAXParser");
    if (!trace || !parser)
        return;
    // remove just answers false when the file is absent, as in the first round. A fresh log lets
    // the size taken right after Open stand for the banner, so it must be taken before the imports
    // write to the trace.
    std::filesystem::remove(File("import.log"));
    Expect(transcript, S_OK, trace->Open(QVXML_TRACE_ON, File("import.log").string<WCHAR>().c_str()), "Open");
    const std::uintmax_t banner = SizeOf(File("import.log"));
    DefaultImport(transcript, parser.Get(), trace.Get());
    TemplateImport(transcript, parser.Get(), trace.Get());
    FailedParse(transcript, parser.Get());
    transcript.steps.push_back({"import trace", FileBytesFrom(File("import.log"), banner)});
}

ComPtr<IQV_XMLDOMDocument> Worker::LoadedFromMemory(Transcript& transcript) const
{
    ComPtr<IQV_XMLDOMDocument> document;
    Expect(transcript, S_OK, m_module.QV_CreateXMLDOMDocument(document.Receive()), "QV_CreateXMLDOMDocument");
    if (!document)
        return document;
    // A failed load is noted, yet the tree is still walked and the document returned; a null
    // result means that no document could be made.
    Expect(transcript, S_OK, document->LoadDocumentFromMemory(MakeHostString(m_documentText).Get()),
           "LoadDocumentFromMemory");
    transcript.steps.push_back({"walk of the loaded tree", WalkOf(transcript, document.Get())});
    return document;
}

void Worker::EditAndSave(Transcript& transcript, IQV_XMLDOMDocument* document) const
{
    ComPtr<IQV_XMLDOMElement> root;
    Expect(transcript, S_OK, document->GetDocumentElement(root.Receive()), "GetDocumentElement");
    if (!root)
        return;
    Expect(transcript, S_OK,
           root->SetAttribute(MakeHostString(QV_TEXT("state")).Get(), MakeHostString(QV_TEXT("edited")).Get()),
           "SetAttribute");
    Expect(transcript, S_OK, root->RemoveAttribute(MakeHostString(QV_TEXT("id")).Get()), "RemoveAttribute");

    ComPtr<IQV_XMLDOMElement> added;
    Expect(transcript, S_OK, document->CreateElement(MakeHostString(QV_TEXT("note")).Get(), added.Receive()),
           "CreateElement");
    ComPtr<IQV_XMLDOMText> text;
    // The characters <&> are markup in XML, so how the saves below write them is part of the
    // outcome.
    Expect(
        transcript, S_OK,
        document->CreateTextNode(MakeHostString(QV_TEXT("added by ") + m_tag + QV_TEXT(" <&>")).Get(), text.Receive()),
        "CreateTextNode");
    if (added && text) {
        ComPtr<IQV_XMLDOMNode> appended;
        Expect(transcript, S_OK, added->AppendChild(text.Get(), appended.Receive()), "AppendChild of the text");
        appended.Reset();
        Expect(transcript, S_OK, root->AppendChild(added.Get(), appended.Receive()), "AppendChild of the element");
    }
    // The comment before the document element goes.
    ComPtr<IQV_XMLDOMNode> comment;
    // m_documentText begins with its comment, so the document's first child is that comment and
    // not the root.
    Expect(transcript, S_OK, document->GetFirstChild(comment.Receive()), "GetFirstChild");
    if (comment) {
        ComPtr<IQV_XMLDOMNode> removed;
        Expect(transcript, S_OK, document->RemoveChild(comment.Get(), removed.Receive()), "RemoveChild");
    }

    // The same edited tree is saved four times: into a string without and with indentation, then
    // into a UTF-8 file without it and a UTF-16BE file with it.
    transcript.steps.push_back({"edited, saved into a string", SavedIntoString(transcript, document, 0)});
    transcript.steps.push_back({"edited, saved indented into a string", SavedIntoString(transcript, document, 2)});
    Expect(transcript, S_OK,
           document->SaveDocument(PathString(File("saved.xml")).Get(), MakeHostString(QV_TEXT("UTF-8")).Get(), 0),
           "SaveDocument UTF-8");
    transcript.steps.push_back({"edited, saved in UTF-8", FileBytes(File("saved.xml"))});
    Expect(transcript, S_OK,
           document->SaveDocument(PathString(File("saved-be.xml")).Get(), MakeHostString(QV_TEXT("UTF-16BE")).Get(), 2),
           "SaveDocument UTF-16BE");
    transcript.steps.push_back({"edited, saved indented in UTF-16BE", FileBytes(File("saved-be.xml"))});
}

void Worker::LoadFromFileAndSave(Transcript& transcript) const
{
    ComPtr<IQV_XMLDOMDocument> document;
    Expect(transcript, S_OK, m_module.QV_CreateXMLDOMDocument(document.Receive()), "QV_CreateXMLDOMDocument");
    if (!document)
        return;
    Expect(transcript, S_OK, document->LoadDocument(PathString(File("saved.xml")).Get()), "LoadDocument");
    transcript.steps.push_back({"walk of the file's tree", WalkOf(transcript, document.Get())});
    transcript.steps.push_back({"file's tree saved into a string", SavedIntoString(transcript, document.Get(), 0)});
}

void Worker::ImportNodes(Transcript& transcript, IQV_XMLDOMDocument* source) const
{
    ComPtr<IQV_XMLDOMElement> sourceRoot;
    Expect(transcript, S_OK, source->GetDocumentElement(sourceRoot.Receive()), "GetDocumentElement");
    ComPtr<IQV_XMLDOMNode> sourceNode;
    // ImportNode takes a node, so the element pointer is first turned into a node pointer by the
    // module's own export.
    Expect(transcript, S_OK, m_module.QV_ConvertElementToNode(sourceRoot.Get(), sourceNode.Receive()),
           "QV_ConvertElementToNode");
    ComPtr<IQV_XMLDOMDocument> target;
    Expect(transcript, S_OK, m_module.QV_CreateXMLDOMDocument(target.Receive()), "QV_CreateXMLDOMDocument");
    if (!sourceNode || !target)
        return;
    const HostStringPtr name = MakeHostString(QV_TEXT("copies"));
    Expect(transcript, S_OK, target->CreateDocument(nullptr, name.Get(), name.Get(), nullptr, nullptr),
           "CreateDocument");
    ComPtr<IQV_XMLDOMElement> targetRoot;
    Expect(transcript, S_OK, target->GetDocumentElement(targetRoot.Receive()), "GetDocumentElement");
    if (!targetRoot)
        return;
    // A DOM node belongs to one document, so the root is imported into target before it is
    // appended there. The first pass, deep 1, brings the whole tree and the second, deep 0, the
    // element without its children, so copies ends with two children.
    for (const ULONG deep : {1u, 0u}) {
        ComPtr<IQV_XMLDOMNode> imported;
        Expect(transcript, S_OK, target->ImportNode(sourceNode.Get(), deep, imported.Receive()), "ImportNode");
        ComPtr<IQV_XMLDOMNode> appended;
        if (imported)
            Expect(transcript, S_OK, targetRoot->AppendChild(imported.Get(), appended.Receive()), "AppendChild");
    }
    transcript.steps.push_back({"imported copies saved into a string", SavedIntoString(transcript, target.Get(), 0)});
}

void Worker::CollectParseErrors(Transcript& transcript) const
{
    ComPtr<IQV_XMLDOMDocument> document;
    Expect(transcript, S_OK, m_module.QV_CreateXMLDOMDocument(document.Receive()), "QV_CreateXMLDOMDocument");
    if (!document)
        return;
    // The host's listener hears of every kind, on this worker's thread.
    qvhost::HostErrorListener listener;
    // The listener must be set before the load, since the load is what reports to it. The text
    // leaves the element a open inside broken and uses the tag as an attribute name, so each
    // worker parses a text of its own.
    Expect(transcript, S_OK, document->SetParseErrorListener(&listener, 0x7), "SetParseErrorListener");
    // Problems are collected, not failed: the load answers as for a good
    // document.
    Expect(transcript, S_OK,
           document->LoadDocumentFromMemory(
               MakeHostString(QV_TEXT("<broken ") + m_tag + QV_TEXT("=\"1\"><a></broken>")).Get()),
           "LoadDocumentFromMemory of a broken text");
    ComPtr<IQV_HostCollection> errors;
    Expect(transcript, S_OK, document->GetParseErrors(errors.Receive()), "GetParseErrors");
    std::string out;
    if (errors) {
        for (IQV_XMLSAXError* error : qvhost::HostCollection::FromInterface(errors.Get())->Items()) {
            ULONG type = 0;
            ULONG line = 0;
            ULONG column = 0;
            const XMLCh* message = nullptr;
            error->GetType(&type);
            error->GetLineNumber(&line);
            error->GetColumnNumber(&column);
            error->GetMessage(&message);
            out += std::to_string(type) + " " + std::to_string(line) + ":" + std::to_string(column) + " " +
                   (message != nullptr ? Utf8(message) : std::string("(null)")) + "\n";
        }
    }
    for (const qvhost::HostErrorListener::Call& call : listener.Calls())
        out += std::string("told: ") + qvhost::MethodName(call.method) + " " + std::to_string(call.line) + ":" +
               std::to_string(call.column) + " " + Utf8(call.message) + "\n";
    // The document goes first: the module holds no reference on the listener.
    errors.Reset();
    // Locals go in reverse order and document was declared before listener, so without this line
    // the listener would be destroyed while the document it was set on still lived.
    document.Reset();
    transcript.steps.push_back({"parse errors of a broken text", out});
}

void Worker::DefaultImport(Transcript& transcript, IQV_XMLSAXParser* parser, IQV_XMLTrace* trace) const
{
    // A plain pointer, unlike the ComPtr results elsewhere: this method does not release the
    // handler, which stays with the parser for the parses below.
    IQV_XMLSAXHandler* import = nullptr;
    Expect(transcript, S_OK, parser->CreateHandler(nullptr, 0, QVXML_SAXHANDLER_DEFAULTIMPORT, &import),
           "CreateHandler default import");
    if (import == nullptr)
        return;
    Expect(transcript, S_OK, import->SetColumnCount(2), "SetColumnCount");
    Expect(transcript, S_OK, import->SetTrace(trace), "SetTrace");
    // One handler serves three parses, and its records are read after each of them, before the
    // next parse goes through it.
    Expect(transcript, S_OK, parser->ParseString(MakeHostString(m_dataText).Get()), "ParseString");
    transcript.steps.push_back({"default import of a string", RecordsOf(import)});
    Expect(transcript, S_OK, parser->ParseFile(PathString(File("data.xml")).Get()), "ParseFile");
    transcript.steps.push_back({"default import of a file", RecordsOf(import)});
    // A declaration that names UTF-8 takes the string through QVCORE's UTF-8
    // conversion instead of the ANSI code page.
    const WideString declared =
        QV_TEXT("<?xml version=\"1.0\" encoding=\"UTF-8\"?><d><v>\u00E9t\u00E9 ") + m_tag + QV_TEXT("</v></d>");
    Expect(transcript, S_OK, parser->ParseString(MakeHostString(declared).Get()), "ParseString of UTF-8");
    transcript.steps.push_back({"default import of a string declared UTF-8", RecordsOf(import)});
}

void Worker::TemplateImport(Transcript& transcript, IQV_XMLSAXParser* parser, IQV_XMLTrace* trace) const
{
    const TemplateList items;
    if (items.List() == nullptr) {
        transcript.problems.push_back("no pool or list for the template");
        return;
    }
    IQV_XMLSAXHandler* templateParser = nullptr;
    Expect(transcript, S_OK, parser->CreateHandler(items.Pool(), 0, QVXML_SAXHANDLER_TEMPLATEPARSER, &templateParser),
           "CreateHandler template parser");
    if (templateParser == nullptr)
        return;
    // The order from here on matters: the template parse fills the list, NumberItems gives its
    // items their columns, and the import handler made afterwards is handed that same list.
    Expect(transcript, S_OK, templateParser->SetTemplateList(items.List()), "SetTemplateList");
    Expect(transcript, S_OK, parser->ParseString(MakeHostString(m_templateText).Get()), "ParseString of the template");
    transcript.steps.push_back({"template items", NumberItems(items.List())});

    IQV_XMLSAXHandler* import = nullptr;
    Expect(transcript, S_OK, parser->CreateHandler(items.Pool(), 0, QVXML_SAXHANDLER_TEMPLATEIMPORT, &import),
           "CreateHandler template import");
    if (import == nullptr)
        return;
    Expect(transcript, S_OK, import->SetTemplateList(items.List()), "SetTemplateList");
    // m_templateText has three places for a value, n, u and a, against the two columns set in
    // DefaultImport.
    Expect(transcript, S_OK, import->SetColumnCount(3), "SetColumnCount");
    Expect(transcript, S_OK, import->SetTrace(trace), "SetTrace");
    Expect(transcript, S_OK, parser->ParseString(MakeHostString(m_dataText).Get()), "ParseString by the template");
    transcript.steps.push_back({"template import of a string", RecordsOf(import)});
    // The import's records live in the host's pool: a base handler takes its
    // place before the pool goes.
    IQV_XMLSAXHandler* base = nullptr;
    Expect(transcript, S_OK, parser->CreateHandler(nullptr, 0, QVXML_SAXHANDLER_BASE, &base), "CreateHandler base");
}

void Worker::FailedParse(Transcript& transcript, IQV_XMLSAXParser* parser) const
{
    IQV_XMLSAXHandler* import = nullptr;
    Expect(transcript, S_OK, parser->CreateHandler(nullptr, 0, QVXML_SAXHANDLER_DEFAULTIMPORT, &import),
           "CreateHandler default import");
    // The inner element is left open, as in <data><w3></data>. The parse is expected to fail,
    // whereas CollectParseErrors, with its listener set, expects S_OK for a broken text. The error
    // must still be there for GetError after the failed call.
    Expect(transcript, E_FAIL,
           parser->ParseString(MakeHostString(QV_TEXT("<data><") + m_tag + QV_TEXT("></data>")).Get()),
           "ParseString of a broken text");
    ComPtr<IQV_XMLSAXError> error;
    Expect(transcript, S_OK, parser->GetError(error.Receive()), "GetError");
    std::string out;
    if (error) {
        ULONG type = 0;
        ULONG line = 0;
        ULONG column = 0;
        const XMLCh* message = nullptr;
        error->GetType(&type);
        error->GetLineNumber(&line);
        error->GetColumnNumber(&column);
        error->GetMessage(&message);
        out = std::to_string(type) + " " + std::to_string(line) + ":" + std::to_string(column) + " " +
              (message != nullptr ? Utf8(message) : std::string("(null)"));
    }
    transcript.steps.push_back({"parse error of a broken string", out});
}

// A single-byte table with the euro sign besides windows-1252. Xerces'
// Windows transcoder knows the names of the system's MIME database, and
// Wine's has no ISO-8859-15.
#ifdef _WIN32
constexpr const WCHAR* kOtherEuroTable = QV_TEXT("windows-1250");
#else
constexpr const WCHAR* kOtherEuroTable = QV_TEXT("ISO-8859-15");
#endif

void Worker::EncodedWrites(Transcript& transcript) const
{
    // Mixes a CRLF with a bare line feed and carries a euro sign, whose bytes tell encodings
    // apart: E2 82 AC in UTF-8, 20 AC in UTF-16BE, A4 in ISO-8859-15, 80 in windows-1250 and
    // windows-1252.
    const HostStringPtr text =
        MakeHostString(QV_TEXT("Total & <sum> for ") + m_tag + QV_TEXT(": 5 \u20AC\r\n\u00E9t\u00E9\n"));
    constexpr std::array<const WCHAR*, 5> kEncodings = {nullptr, QV_TEXT("UTF-8"), QV_TEXT("utf-16be"), kOtherEuroTable,
                                                        QV_TEXT("windows-1252")};
    // Every pass writes to the same encoded.txt, so its bytes are read before the next pass. The
    // null entry is passed on as an empty host string pointer and called "the default" in the
    // step's name.
    for (const WCHAR* encoding : kEncodings) {
        const std::string name = encoding != nullptr ? Utf8(encoding) : std::string("the default");
        const HostStringPtr encodingString = encoding != nullptr ? MakeHostString(encoding) : HostStringPtr();
        Expect(transcript, S_OK,
               m_module.QV_StringToFileEncoded(text.Get(), PathString(File("encoded.txt")).Get(), encodingString.Get()),
               "QV_StringToFileEncoded in " + name);
        transcript.steps.push_back({"text written in " + name, FileBytes(File("encoded.txt"))});
    }
}

void Worker::TraceLog(Transcript& transcript) const
{
    ComPtr<IQV_XMLTrace> trace;
    Expect(transcript, S_OK, m_module.QV_CreateXMLTrace(trace.Receive()), "QV_CreateXMLTrace");
    if (!trace)
        return;
    std::filesystem::remove(File("own.log"));
    Expect(transcript, S_OK, trace->Open(QVXML_TRACE_ON, File("own.log").string<WCHAR>().c_str()), "Open");
    const std::uintmax_t banner = SizeOf(File("own.log"));
    const WideString line = QV_TEXT("line of ") + m_tag;
    Expect(transcript, S_OK, trace->Write(line.c_str()), "Write");
    Expect(transcript, S_OK, trace->PutNewLine(), "PutNewLine");
    Expect(transcript, S_OK, trace->SetTraceMode(QVXML_TRACE_OFF), "SetTraceMode");
    // Writing while the mode is off is still expected to answer S_OK; the log read at the end
    // shows whether the text was kept out.
    Expect(transcript, S_OK, trace->Write(QV_TEXT("not written")), "Write while off");
    // Starts as the opposite of the mode just set, so a GetTraceMode that writes nothing shows up
    // in the step's name.
    ULONG mode = QVXML_TRACE_ON;
    Expect(transcript, S_OK, trace->GetTraceMode(&mode), "GetTraceMode");
    // Gives up this reference before the log is read back. The step's name carries the banner's
    // size and the mode, the outcome just what follows the banner.
    trace.Reset();
    transcript.steps.push_back(
        {"trace log after its banner (" + std::to_string(banner) + " bytes, mode " + std::to_string(mode) + ")",
         FileBytesFrom(File("own.log"), banner)});
}

void Worker::EncodingQueries(Transcript& transcript) const
{
    HostStringPtr defaultEncoding;
    Expect(transcript, S_OK, m_module.QV_GetDefaultEncoding(defaultEncoding.Receive()), "QV_GetDefaultEncoding");
    HostStringPtr ansiEncoding;
    Expect(transcript, S_OK, m_module.QV_GetAnsiEncoding(ansiEncoding.Receive()), "QV_GetAnsiEncoding");
    ULONG supported = 0;
    Expect(transcript, S_OK, m_module.QV_IsEncodingSupported(MakeHostString(QV_TEXT("UTF-8")).Get(), &supported),
           "QV_IsEncodingSupported");

    // The call receives no size for the array, just its start and a place for the count, so
    // kSupportedEncodingCount must be at least the number of names that the module writes.
    std::array<IQV_HostString*, kSupportedEncodingCount> names{};
    ULONG count = 0;
    Expect(transcript, S_OK, m_module.QV_GetSupportedEncodings(names.data(), &count), "QV_GetSupportedEncodings");
    std::string list;
    // Bounded by both numbers, so a count above 27 does not read past the array, while the step
    // still shows the count as answered.
    for (ULONG index = 0; index < count && index < names.size(); ++index) {
        const HostStringPtr name(names[index]);
        list += HostText(name) + " ";
    }
    transcript.steps.push_back({"encodings", HostText(defaultEncoding) + ", " + HostText(ansiEncoding) +
                                                 ", UTF-8 supported " + std::to_string(supported) + ", " +
                                                 std::to_string(count) + " supported: " + list});
}

}  // namespace qvx::test
