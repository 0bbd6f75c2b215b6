// The document object model under faults: a document built and edited, a
// document loaded from a file, walked and saved, and one loaded from memory,
// walked and saved into a host string.
#include <string>

#include "Files.h"
#include "HostStrings.h"
#include "Scenarios.h"
#include "qvhost/HostCollection.h"
#include "qvxerces/ComPtr.h"
#include "qvxerces/IQV_XMLDOMAttr.h"
#include "qvxerces/IQV_XMLDOMCDATASection.h"
#include "qvxerces/IQV_XMLDOMComment.h"
#include "qvxerces/IQV_XMLDOMDocument.h"
#include "qvxerces/IQV_XMLDOMDocumentFragment.h"
#include "qvxerces/IQV_XMLDOMElement.h"
#include "qvxerces/IQV_XMLDOMEntityReference.h"
#include "qvxerces/IQV_XMLDOMNamedNodeMap.h"
#include "qvxerces/IQV_XMLDOMNodeList.h"
#include "qvxerces/IQV_XMLDOMProcessingInstruction.h"
#include "qvxerces/IQV_XMLDOMText.h"

namespace qvx::test::faults {

namespace {

// Every kind of node a load meets: a document type with an entity, a
// namespace, attributes, a comment, an instruction, a CDATA section.
constexpr WCHAR kCatalog[] =
    // clang-format off
    QV_TEXT("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")
    QV_TEXT("<!DOCTYPE catalog [<!ENTITY pub \"Quorvane Press\">]>\n")
    QV_TEXT("<catalog xmlns:q=\"urn:q\">\n")
    QV_TEXT("  <!-- stock -->\n")
    QV_TEXT("  <book id=\"b1\" q:lang=\"en\"><title>Faults &amp; Recovery</title><publisher>&pub;</publisher></book>\n")
    QV_TEXT("  <?render fast?>\n")
    QV_TEXT("  <book id=\"b2\"><title><![CDATA[<raw>]]></title></book>\n")
    QV_TEXT("</catalog>\n");
// clang-format on

// SaveDocumentIntoString: its temporary file could not be made, written or
// read back (2004), or the host could not make a string of it (2002).
AllowedFailures SaveIntoStringFailures()
{
    // Each entry joins kinds of fault to the result they may lead to and the error codes that may
    // then be on record. A refused module allocation may leave either of two codes with
    // E_UNEXPECTED: 2009, or 2004 when the temporary file's own step was what failed.
    return {{{FaultKind::ModuleAllocation}, E_UNEXPECTED, {2009, 2004}},
            {{FaultKind::HostAllocation}, E_UNEXPECTED, {2002, 2004}},
            {{FaultKind::FileOpen, FaultKind::FileWrite, FaultKind::TemporaryFile}, E_UNEXPECTED, {2004}}};
}

// SaveDocument: the file cannot be opened or written (E_FAIL, nothing
// recorded; the C library's stream takes memory to open), or memory runs out
// (2009).
AllowedFailures SaveFailures()
{
    return {{{FaultKind::ModuleAllocation}, E_UNEXPECTED, {2009}},
            {{FaultKind::FileOpen, FaultKind::FileWrite, FaultKind::EveryAllocation}, E_FAIL, {}}};
}

// The loads record nothing for an exception that is not Xerces' own.
AllowedFailures LoadFailures() { return {{{FaultKind::ModuleAllocation}, E_UNEXPECTED, {}}}; }

// Gives Step a way to fetch an object's last error code later. The code cannot be passed as a
// plain value: the call under test is itself an argument of the same Step, and C++ leaves the
// order of arguments open, so the code could be read before the call that sets it.
template <class Object>
auto RecordOf(const ComPtr<Object>& object)
{
    // The capture is a reference to the caller's ComPtr, not to the object in it. The pointer may
    // therefore still be empty when the reader is made, as with recordOfOther in Restructure, but
    // it must outlive the reader and be filled by the time the reader is called.
    return [&object] { return object->GetLastErrorCode(); };
}

// Every node under node, depth first, one line each ("type name=value"), its
// attributes under it; false when a step failed.
bool Walk(ScenarioRun& run, IQV_XMLDOMNode* node, int depth, std::string& out)
{
    // Captures the bare pointer and takes no reference of its own; the caller's ComPtr keeps the
    // node alive for the whole of its walk.
    const auto record = [node] { return node->GetLastErrorCode(); };
    ULONG type = 0;
    HostStringPtr name;
    HostStringPtr value;
    // The call under test is an argument of Step, so the || chain decides which calls are made at
    // all: after the first failed step the later getters are not reached, and the node adds no
    // line to out.
    if (!run.Step("GetNodeType", node->GetNodeType(&type), DomMethodFailures(), record) ||
        !run.Step("GetNodeName", node->GetNodeName(name.Receive()), DomMethodFailures(), record) ||
        !run.Step("GetNodeValue", node->GetNodeValue(value.Receive()), DomMethodFailures(), record))
        return false;
    // Two spaces for each level. In kCatalog the document is at depth 0, catalog at 1, a book at 2
    // and its id attribute at 3, so the line for the first id starts with six spaces and ends in
    // "id=b1".
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + std::to_string(type) + " " + TextOf(name.Get()) +
           "=" + TextOf(value.Get()) + "\n";

    if (type == 1) {
        ComPtr<IQV_XMLDOMNamedNodeMap> attributes;
        if (!run.Step("GetAttributes", node->GetAttributes(attributes.Receive()), DomMethodFailures(), record))
            return false;
        ULONG count = 0;
        // An element that answers without a map keeps count at 0, so the loop below is passed
        // over. The test on attributes has to come first, since the second half of the condition
        // calls through the pointer.
        if (attributes && !run.Step("IQV_XMLDOMNamedNodeMap::GetLength", attributes->GetLength(&count),
                                    DomMethodFailures(), RecordOf(attributes)))
            return false;
        for (ULONG index = 0; index < count; ++index) {
            ComPtr<IQV_XMLDOMNode> attribute;
            // An attribute goes through this same function. Not being of type 1, it takes the
            // sibling branch below, so any children it has are listed one level under it. An index
            // that yields no attribute is passed over without ending the walk.
            if (!run.Step("IQV_XMLDOMNamedNodeMap::Item", attributes->Item(index, attribute.Receive()),
                          DomMethodFailures(), RecordOf(attributes)) ||
                (attribute && !Walk(run, attribute.Get(), depth + 1, out)))
                return false;
        }
    }

    // An element's children through its node list, every other node's by
    // sibling links.
    if (type == 1) {
        ComPtr<IQV_XMLDOMNodeList> children;
        ULONG count = 0;
        // The two steps must stay in this order within one || chain: children is filled by the
        // first, and the second calls through it only when the first has passed.
        if (!run.Step("GetChildNodes", node->GetChildNodes(children.Receive()), DomMethodFailures(), record) ||
            !run.Step("IQV_XMLDOMNodeList::GetLength", children->GetLength(&count), DomMethodFailures(),
                      RecordOf(children)))
            return false;
        for (ULONG index = 0; index < count; ++index) {
            ComPtr<IQV_XMLDOMNode> child;
            if (!run.Step("IQV_XMLDOMNodeList::Item", children->Item(index, child.Receive()), DomMethodFailures(),
                          RecordOf(children)) ||
                !Walk(run, child.Get(), depth + 1, out))
                return false;
        }
        // Leaves before the sibling walk below, which would otherwise list every child of an
        // element a second time.
        return true;
    }
    ComPtr<IQV_XMLDOMNode> child;
    if (!run.Step("GetFirstChild", node->GetFirstChild(child.Receive()), DomMethodFailures(), record))
        return false;
    // A node without children gives an empty child at once, and the function then answers true
    // with only the node's own line added.
    while (child) {
        if (!Walk(run, child.Get(), depth + 1, out))
            return false;
        // The sibling is received into a pointer of its own, because child must go on holding the
        // current node while GetNextSibling runs on it and while the reader made by
        // RecordOf(child) may still be called.
        ComPtr<IQV_XMLDOMNode> next;
        if (!run.Step("GetNextSibling", child->GetNextSibling(next.Receive()), DomMethodFailures(), RecordOf(child)))
            return false;
        // After the last sibling next is empty, and moving it into child ends the loop.
        child = std::move(next);
    }
    return true;
}

// A load reports the problems Xerces meets, a file it cannot open among
// them, in the document's collection and answers S_OK: the host learns there
// that the load failed.
bool ProblemsCollected(ScenarioRun& run, const ComPtr<IQV_XMLDOMDocument>& document)
{
    // The result of GetParseErrors is not a step of the run. What counts is the collection itself,
    // and having none is the same as having an empty one.
    ComPtr<IQV_HostCollection> problems;
    document->GetParseErrors(problems.Receive());
    // The interface pointer is cast down to the host's own class to reach Count, so the collection
    // handed back has to be an object of qvhost::HostCollection.
    const bool collected = problems && static_cast<qvhost::HostCollection*>(problems.Get())->Count() != 0;
    // The finding is turned into a result so that Step can judge it like any other call, with a
    // file that would not open as the one fault allowed to cause it. The answer is inverted: with
    // problems collected Step is given E_FAIL and answers false, and this function answers true.
    return !run.Step("parse problems collected by the load", collected ? E_FAIL : S_OK,
                     {{{FaultKind::FileOpen}, E_FAIL, {}}});
}

bool MakeDocument(ScenarioRun& run, ComPtr<IQV_XMLDOMDocument>& document)
{
    // No reader for an error code is passed: when creation fails there is no document to ask.
    return run.Step("QV_CreateXMLDOMDocument", run.module.QV_CreateXMLDOMDocument(document.Receive()),
                    CreationFailures());
}

// Makes a document, loads it by load (one step of that name) and walks it,
// the walk added to the run; false when a step failed or the load collected
// problems.
template <class Load>
bool LoadAndWalk(ScenarioRun& run, ComPtr<IQV_XMLDOMDocument>& document, const char* step, Load load)
{
    // The order matters. MakeDocument fills the pointer that load receives, and the problems can
    // be looked at only after the load, which may answer S_OK and still have collected some. The
    // document is left with the caller, who goes on working with it.
    if (!MakeDocument(run, document) || !run.Step(step, load(document.Get()), LoadFailures()) ||
        ProblemsCollected(run, document))
        return false;
    std::string walked;
    // The document is passed as a node itself, so the walk starts with its own line at depth 0.
    if (!Walk(run, document.Get(), 0, walked))
        return false;
    // Added only after a complete walk; the lines gathered before a failed step are dropped with
    // walked.
    run.Add({"nodes walked", walked});
    return true;
}

// The temporary folders' contents: a save into a string leaves nothing there.
void AddTemporaryLeftovers(ScenarioRun& run)
{
    // Both callers come here after StopFaults, so reading the folder meets no fault itself, and
    // they do so even when their steps ended early.
    run.Add({"temporary files left", FolderListing(run.folders.temporary), std::optional<std::string>("")});
}

// The edits beyond plain creation: an attribute node, a namespaced element,
// an entity reference and a fragment, a clone, a removal, a replacement, a
// search by name, and an import into a second document, saved on its own.
// Its texts, made before the faults are armed.
struct RestructureTexts {
    // Restructure binds these members by position, not by name. They all have the same type, so a
    // member moved or inserted without the same change there would still compile and hand the
    // wrong texts to the calls.
    const HostStringPtr edition = MakeHostString(QV_TEXT("edition"));
    const HostStringPtr second = MakeHostString(QV_TEXT("2"));
    const HostStringPtr space = MakeHostString(QV_TEXT("urn:q"));
    const HostStringPtr note = MakeHostString(QV_TEXT("q:note"));
    const HostStringPtr reference = MakeHostString(QV_TEXT("q:ref"));
    const HostStringPtr publisher = MakeHostString(QV_TEXT("pub"));
    const HostStringPtr replacement = MakeHostString(QV_TEXT("replaced"));
    const HostStringPtr book = MakeHostString(QV_TEXT("book"));
    const HostStringPtr shelf = MakeHostString(QV_TEXT("shelf"));
};

// Works on the tree its caller has built: element, comment and instruction must already be
// children of root, because comment is removed from it and instruction is replaced in it. All the
// references must stay valid throughout, as nothing here takes ownership of them.
bool Restructure(ScenarioRun& run, const RestructureTexts& texts, IQV_XMLDOMDocument& document, IQV_XMLDOMElement& root,
                 IQV_XMLDOMElement& element, IQV_XMLDOMComment& comment, IQV_XMLDOMProcessingInstruction& instruction)
{
    const auto& [edition, second, space, note, reference, publisher, replacement, book, shelf] = texts;
    const auto dom = DomMethodFailures();
    const auto record = [&] { return document.GetLastErrorCode(); };
    const auto recordOfRoot = [&] { return root.GetLastErrorCode(); };
    ComPtr<IQV_XMLDOMAttr> attribute;
    ComPtr<IQV_XMLDOMAttr> replacedAttribute;
    ComPtr<IQV_XMLDOMElement> noteElement;
    ComPtr<IQV_XMLDOMEntityReference> entityReference;
    ComPtr<IQV_XMLDOMDocumentFragment> fragment;
    ComPtr<IQV_XMLDOMNode> added;
    ComPtr<IQV_XMLDOMNode> clone;
    ComPtr<IQV_XMLDOMNode> removed;
    ComPtr<IQV_XMLDOMComment> newComment;
    ComPtr<IQV_XMLDOMNodeList> books;
    ULONG bookCount = 0;
    // The order carries the result. The fragment is filled first, and appending it to root moves
    // its two children there rather than the fragment itself. The edition attribute is set before
    // CloneNode, so the deep clone has it too. The clone has no parent until it is appended, and
    // only then can the search under root find it.
    if (!run.Step("CreateAttribute", document.CreateAttribute(edition.Get(), attribute.Receive()), dom, record) ||
        !run.Step("SetNodeValue", attribute->SetNodeValue(second.Get()), dom, RecordOf(attribute)) ||
        !run.Step("SetAttributeNode", element.SetAttributeNode(attribute.Get(), replacedAttribute.Receive()), dom,
                  [&] { return element.GetLastErrorCode(); }) ||
        !run.Step("CreateElementNS", document.CreateElementNS(space.Get(), note.Get(), noteElement.Receive()), dom,
                  record) ||
        !run.Step("SetAttributeNS", noteElement->SetAttributeNS(space.Get(), reference.Get(), second.Get()), dom,
                  RecordOf(noteElement)) ||
        !run.Step("CreateEntityReference", document.CreateEntityReference(publisher.Get(), entityReference.Receive()),
                  dom, record) ||
        !run.Step("CreateDocumentFragment", document.CreateDocumentFragment(fragment.Receive()), dom, record) ||
        !run.Step("AppendChild", fragment->AppendChild(noteElement.Get(), added.Receive()), dom, RecordOf(fragment)) ||
        !run.Step("AppendChild", fragment->AppendChild(entityReference.Get(), added.Receive()), dom,
                  RecordOf(fragment)) ||
        !run.Step("AppendChild", root.AppendChild(fragment.Get(), added.Receive()), dom, recordOfRoot) ||
        !run.Step("CloneNode", element.CloneNode(1, clone.Receive()), dom,
                  [&] { return element.GetLastErrorCode(); }) ||
        !run.Step("AppendChild", root.AppendChild(clone.Get(), added.Receive()), dom, recordOfRoot) ||
        !run.Step("RemoveChild", root.RemoveChild(&comment, removed.Receive()), dom, recordOfRoot) ||
        !run.Step("CreateComment", document.CreateComment(replacement.Get(), newComment.Receive()), dom, record) ||
        !run.Step("ReplaceChild", root.ReplaceChild(newComment.Get(), &instruction, removed.Receive()), dom,
                  recordOfRoot) ||
        !run.Step("Normalize", root.Normalize(), dom, recordOfRoot) ||
        !run.Step("GetElementsByTagName", root.GetElementsByTagName(book.Get(), books.Receive()), dom, recordOfRoot) ||
        !run.Step("IQV_XMLDOMNodeList::GetLength", books->GetLength(&bookCount), dom, RecordOf(books)))
        return false;
    // With no failure this is 2: the book element that the caller made and its clone.
    run.Add({"books found", std::to_string(bookCount)});

    ComPtr<IQV_XMLDOMDocument> other;
    ComPtr<IQV_XMLDOMElement> otherRoot;
    ComPtr<IQV_XMLDOMNode> imported;
    HostStringPtr otherText;
    // Made while other is still empty; that works because the reader refers to the pointer and
    // looks into it only when called.
    const auto recordOfOther = RecordOf(other);
    // A node belongs to one document, so element cannot be appended here directly. ImportNode
    // makes a deep copy owned by other and leaves the original in its tree, where the caller still
    // reads its id afterwards. The copy has no parent until it is appended to the shelf root.
    if (!MakeDocument(run, other) ||
        !run.Step("CreateDocument", other->CreateDocument(nullptr, shelf.Get(), shelf.Get(), nullptr, nullptr), dom,
                  recordOfOther) ||
        !run.Step("GetDocumentElement", other->GetDocumentElement(otherRoot.Receive()), dom, recordOfOther) ||
        !run.Step("ImportNode", other->ImportNode(&element, 1, imported.Receive()), dom, recordOfOther) ||
        !run.Step("AppendChild", otherRoot->AppendChild(imported.Get(), added.Receive()), dom, RecordOf(otherRoot)) ||
        !run.Step("SaveDocumentIntoString", other->SaveDocumentIntoString(0, nullptr, otherText.Receive()),
                  SaveIntoStringFailures(), recordOfOther))
        return false;
    run.Add({"imported text", TextOf(otherText.Get())});
    return true;
}

}  // namespace

// Builds a small catalog by single calls, has Restructure change it, then reads parts of it back
// and saves it. Every input string is made before StartFaults, so that a fault strikes the calls
// under test and not their preparation.
void CreateAndEditDocument(ScenarioRun& run)
{
    const HostStringPtr catalog = MakeHostString(QV_TEXT("catalog"));
    const HostStringPtr book = MakeHostString(QV_TEXT("book"));
    const HostStringPtr id = MakeHostString(QV_TEXT("id"));
    const HostStringPtr idValue = MakeHostString(QV_TEXT("b1"));
    const HostStringPtr lang = MakeHostString(QV_TEXT("lang"));
    const HostStringPtr langValue = MakeHostString(QV_TEXT("en"));
    const HostStringPtr title = MakeHostString(QV_TEXT("Faults & Recovery"));
    const HostStringPtr newTitle = MakeHostString(QV_TEXT("Faults and Recovery"));
    const HostStringPtr stock = MakeHostString(QV_TEXT("stock"));
    const HostStringPtr raw = MakeHostString(QV_TEXT("<raw>"));
    const HostStringPtr render = MakeHostString(QV_TEXT("render"));
    const HostStringPtr fast = MakeHostString(QV_TEXT("fast"));
    const HostStringPtr version = MakeHostString(QV_TEXT("1.0"));
    const HostStringPtr encoding = MakeHostString(QV_TEXT("UTF-8"));
    const HostStringPtr yes = MakeHostString(QV_TEXT("yes"));
    const RestructureTexts restructureTexts;

    run.StartFaults();
    // The steps run in a lambda called on the spot, so that a return after a failed step leaves
    // only the lambda and StopFaults is still reached. The pointers and strings declared inside
    // are released at its end, which puts the cleanup under the faults as well.
    [&] {
        ComPtr<IQV_XMLDOMDocument> document;
        if (!MakeDocument(run, document))
            return;
        const auto record = RecordOf(document);
        const auto dom = DomMethodFailures();
        ComPtr<IQV_XMLDOMElement> root;
        ComPtr<IQV_XMLDOMElement> element;
        ComPtr<IQV_XMLDOMText> text;
        ComPtr<IQV_XMLDOMComment> comment;
        ComPtr<IQV_XMLDOMCDATASection> section;
        ComPtr<IQV_XMLDOMProcessingInstruction> instruction;
        ComPtr<IQV_XMLDOMNode> added;
        // When the chain has passed, root holds the comment, the book and the instruction, in that
        // order, as the comment was inserted before the book. The book holds the text and then the
        // CDATA section. The text is changed once it is in the tree, and removing lang leaves id
        // as the book's only attribute.
        if (!run.Step("CreateDocument",
                      document->CreateDocument(nullptr, catalog.Get(), catalog.Get(), nullptr, nullptr), dom, record) ||
            !run.Step("GetDocumentElement", document->GetDocumentElement(root.Receive()), dom, record) ||
            !run.Step("CreateElement", document->CreateElement(book.Get(), element.Receive()), dom, record) ||
            !run.Step("SetAttribute", element->SetAttribute(id.Get(), idValue.Get()), dom, RecordOf(element)) ||
            !run.Step("SetAttribute", element->SetAttribute(lang.Get(), langValue.Get()), dom, RecordOf(element)) ||
            !run.Step("CreateTextNode", document->CreateTextNode(title.Get(), text.Receive()), dom, record) ||
            !run.Step("AppendChild", element->AppendChild(text.Get(), added.Receive()), dom, RecordOf(element)) ||
            !run.Step("AppendChild", root->AppendChild(element.Get(), added.Receive()), dom, RecordOf(root)) ||
            !run.Step("CreateComment", document->CreateComment(stock.Get(), comment.Receive()), dom, record) ||
            !run.Step("InsertBefore", root->InsertBefore(comment.Get(), element.Get(), added.Receive()), dom,
                      RecordOf(root)) ||
            !run.Step("CreateCDATASection", document->CreateCDATASection(raw.Get(), section.Receive()), dom, record) ||
            !run.Step("AppendChild", element->AppendChild(section.Get(), added.Receive()), dom, RecordOf(element)) ||
            !run.Step("CreateProcessingInstruction",
                      document->CreateProcessingInstruction(render.Get(), fast.Get(), instruction.Receive()), dom,
                      record) ||
            !run.Step("AppendChild", root->AppendChild(instruction.Get(), added.Receive()), dom, RecordOf(root)) ||
            !run.Step("SetNodeValue", text->SetNodeValue(newTitle.Get()), dom, RecordOf(text)) ||
            !run.Step("RemoveAttribute", element->RemoveAttribute(lang.Get()), dom, RecordOf(element)))
            return;
        // SetXMLDecl answers every failure but its own checks with its
        // result for a refusal, the record telling why.
        if (!run.Step("SetXMLDecl", document->SetXMLDecl(version.Get(), encoding.Get(), yes.Get()),
                      {{{FaultKind::ModuleAllocation}, QVXML_E_DECL_DOM_EXCEPTION, {2009}}}, record))
            return;

        // The pointers can be dereferenced here because each was filled by a step that passed.
        // This has to follow the building above, since it removes the comment and replaces the
        // instruction.
        if (!Restructure(run, restructureTexts, *document.Get(), *root.Get(), *element.Get(), *comment.Get(),
                         *instruction.Get()))
            return;

        HostStringPtr value;
        if (!run.Step("GetAttribute", element->GetAttribute(id.Get(), value.Receive()), dom, RecordOf(element)))
            return;
        // The value should still be "b1": Restructure gives the element an edition attribute but
        // does not touch its id.
        run.Add({"attribute read back", TextOf(value.Get())});
        HostStringPtr declaredVersion;
        HostStringPtr declaredEncoding;
        HostStringPtr declaredStandalone;
        if (!run.Step("GetXMLDecl",
                      document->GetXMLDecl(declaredVersion.Receive(), declaredEncoding.Receive(),
                                           declaredStandalone.Receive()),
                      dom, record))
            return;
        run.Add({"declaration read back", TextOf(declaredVersion.Get()) + " " + TextOf(declaredEncoding.Get()) + " " +
                                              TextOf(declaredStandalone.Get())});
        HostStringPtr saved;
        if (!run.Step("SaveDocumentIntoString", document->SaveDocumentIntoString(1, nullptr, saved.Receive()),
                      SaveIntoStringFailures(), record))
            return;
        run.Add({"saved text", TextOf(saved.Get())});
    }();
    run.StopFaults();
    AddTemporaryLeftovers(run);
}

void LoadFileWalkAndSave(ScenarioRun& run)
{
    const auto input = run.folders.work / "catalog.xml";
    WriteFileBytes(input, Utf8(kCatalog));
    const auto output = run.folders.work / "saved.xml";
    const std::string previous = "the file as it was before the save";
    // The output file exists with known contents before the save, so that its state afterwards
    // shows whether the save replaced it, left it alone or damaged it.
    WriteFileBytes(output, previous);
    const HostStringPtr inputName = MakeHostString(input.string<WCHAR>());
    const HostStringPtr outputName = MakeHostString(output.string<WCHAR>());
    // Unlike saved.xml, this file is not created beforehand, so the second save has to make it.
    const auto compact = run.folders.work / "compact.xml";
    const HostStringPtr compactName = MakeHostString(compact.string<WCHAR>());
    const HostStringPtr encoding = MakeHostString(QV_TEXT("UTF-8"));
    const HostStringPtr title = MakeHostString(QV_TEXT("title"));

    run.StartFaults();
    [&] {
        ComPtr<IQV_XMLDOMDocument> document;
        // Capturing inputName by reference is enough, since LoadAndWalk calls the lambda before it
        // returns.
        if (!LoadAndWalk(run, document, "LoadDocument",
                         [&](IQV_XMLDOMDocument* loading) { return loading->LoadDocument(inputName.Get()); }))
            return;
        ComPtr<IQV_XMLDOMNodeList> titles;
        ULONG count = 0;
        if (!run.Step("GetElementsByTagName", document->GetElementsByTagName(title.Get(), titles.Receive()),
                      DomMethodFailures(), RecordOf(document)) ||
            !run.Step("IQV_XMLDOMNodeList::GetLength", titles->GetLength(&count), DomMethodFailures(),
                      RecordOf(titles)))
            return;
        std::string found;
        // kCatalog has two title elements, so a full run goes round twice. Each is walked from
        // depth 0, so both start at the left margin, and both add to the same text.
        for (ULONG index = 0; index < count; ++index) {
            ComPtr<IQV_XMLDOMNode> element;
            if (!run.Step("IQV_XMLDOMNodeList::Item", titles->Item(index, element.Receive()), DomMethodFailures(),
                          RecordOf(titles)) ||
                !Walk(run, element.Get(), 0, found))
                return;
        }
        run.Add({"titles found", found});
        // Indented in the encoding given, then compact in the tree's own.
        if (run.Step("SaveDocument", document->SaveDocument(outputName.Get(), encoding.Get(), 1), SaveFailures(),
                     RecordOf(document)))
            run.Step("SaveDocument", document->SaveDocument(compactName.Get(), nullptr, 0), SaveFailures(),
                     RecordOf(document));
    }();
    // Must come before the two files are looked at, or reading them back could itself meet a file
    // fault.
    run.StopFaults();
    // The last value is what the file held before the faults began.
    run.Add({"saved file", FileState(output), std::optional<std::string>(previous)});
    // The outer optional is filled and the inner one is empty: it states that there was no such
    // file, which differs from giving no value at all, as "titles found" does.
    run.Add({"compact file", FileState(compact), std::optional<std::optional<std::string>>(std::nullopt)});
}

void LoadMemoryWalkAndSaveIntoString(ScenarioRun& run)
{
    const HostStringPtr text = MakeHostString(kCatalog);

    run.StartFaults();
    // As in the other scenarios, an early return leaves only the lambda, and the document is
    // released before the faults stop.
    [&] {
        ComPtr<IQV_XMLDOMDocument> document;
        if (!LoadAndWalk(run, document, "LoadDocumentFromMemory",
                         [&](IQV_XMLDOMDocument* loading) { return loading->LoadDocumentFromMemory(text.Get()); }))
            return;
        HostStringPtr saved;
        if (!run.Step("SaveDocumentIntoString", document->SaveDocumentIntoString(0, nullptr, saved.Receive()),
                      SaveIntoStringFailures(), RecordOf(document)))
            return;
        run.Add({"saved text", TextOf(saved.Get())});
    }();
    run.StopFaults();
    AddTemporaryLeftovers(run);
}

}  // namespace qvx::test::faults
