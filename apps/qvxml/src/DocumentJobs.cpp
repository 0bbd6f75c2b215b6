/*
 * Runs the register, unregister and new jobs against a loaded module and answers with an exit
 * status. Registering and unregistering are one module call and a line of output. The new job
 * builds a small document through the interfaces, prints its tree by following first children and
 * next siblings, then asks the module whether it could be unloaded, which shows whether a
 * reference was left behind. Lines go out through PrintOut, whose write errors are kept for the
 * end of the run and do not change the status given here.
 */
#include "DocumentJobs.h"

#include <cstdio>
#include <string>

#include "Diagnostics.h"
#include "Files.h"
#include "TextConversions.h"
#include "qvcore/qvcore.h"
#include "qvxerces/ComPtr.h"
#include "qvxerces/IQV_XMLDOMCDATASection.h"
#include "qvxerces/IQV_XMLDOMComment.h"
#include "qvxerces/IQV_XMLDOMDocument.h"
#include "qvxerces/IQV_XMLDOMElement.h"
#include "qvxerces/IQV_XMLDOMNamedNodeMap.h"
#include "qvxerces/IQV_XMLDOMProcessingInstruction.h"
#include "qvxerces/IQV_XMLDOMText.h"

namespace qvxml {

namespace {

std::string ClassIdText()
{
    // A GUID in braces with its dashes is 38 characters; the 39th is the terminator.
    WCHAR text[39] = {};
    StringFromGUID2(CLSID_QVXMLDOMDocument, text, 39);
    return Utf16ToUtf8(text);
}

// Reports a failed call; answers the exit status.
int Failed(const char* call, HRESULT hr) { return Fail(StatusOf(hr), std::string(call) + ": " + DescribeResult(hr)); }

int RunRegister(const LoadedModule& module)
{
    const HRESULT hr = module.DllRegisterServer();
    if (FAILED(hr))
        return Failed("DllRegisterServer", hr);
    PrintOut("registered QVXMLDOM.QVXMLDOMDocument %s for %s\n", ClassIdText().c_str(), module.FileName().c_str());
    return kExitOk;
}

int RunUnregister(const LoadedModule& module)
{
    const HRESULT hr = module.DllUnregisterServer();
    if (FAILED(hr))
        return Failed("DllUnregisterServer", hr);
    PrintOut("unregistered QVXMLDOM.QVXMLDOMDocument %s\n", ClassIdText().c_str());
    return kExitOk;
}

// Callers pass Get() of the returned temporary straight into a call: the temporary lives to the
// end of the full expression, so the pointer holds for the call and the reference goes after it.
ComPtr<IQV_HostString> HostString(const WCHAR* text)
{
    ComPtr<IQV_HostString> string;
    QVCORE_CreateString(text, string.Receive());
    return string;
}

// The getter is a member pointer, so one function serves both names and values. A failed getter
// gives a placeholder instead of ending the walk.
std::string Read(HRESULT (IQV_XMLDOMNode::*getter)(IQV_HostString**), IQV_XMLDOMNode* node)
{
    ComPtr<IQV_HostString> text;
    if (FAILED((node->*getter)(text.Receive())))
        return "(unreadable)";
    return HostStringToUtf8(text.Get());
}

// The attributes of an element as ` name="value"`, in the map's order.
std::string AttributesOf(IQV_XMLDOMNode* node)
{
    ComPtr<IQV_XMLDOMNamedNodeMap> attributes;
    ULONG count = 0;
    if (FAILED(node->GetAttributes(attributes.Receive())) || !attributes || FAILED(attributes->GetLength(&count)))
        return "";
    std::string text;
    for (ULONG i = 0; i < count; ++i) {
        ComPtr<IQV_XMLDOMNode> attribute;
        if (SUCCEEDED(attributes->Item(i, attribute.Receive())) && attribute)
            text += " " + Read(&IQV_XMLDOMNode::GetNodeName, attribute.Get()) + "=\"" +
                    Read(&IQV_XMLDOMNode::GetNodeValue, attribute.Get()) + "\"";
    }
    return text;
}

// One line for the node at depth, as XML would show it, then its children.
void PrintTree(IQV_XMLDOMNode* node, int depth)
{
    ULONG type = 0;
    node->GetNodeType(&type);
    const std::string name = Read(&IQV_XMLDOMNode::GetNodeName, node);
    const std::string value = Read(&IQV_XMLDOMNode::GetNodeValue, node);
    std::string line;
    // The numbers are the DOM's node types: element 1, text 3, CDATA section 4, processing
    // instruction 7, comment 8, document type 10. The rest, such as the document itself (9), show
    // their name alone.
    switch (type) {
    case 1:
        line = "<" + name + AttributesOf(node) + ">";
        break;
    case 3:
        line = "\"" + value + "\"";
        break;
    case 4:
        line = "<![CDATA[" + value + "]]>";
        break;
    case 7:
        line = "<?" + name + " " + value + "?>";
        break;
    case 8:
        line = "<!--" + value + "-->";
        break;
    case 10:
        line = "<!DOCTYPE " + name + ">";
        break;
    default:
        line = name;
        break;
    }
    // The width pads an empty string: depth 0 prints no space, depth 2 prints four.
    PrintOut("%*s%s\n", depth * 2, "", line.c_str());

    ComPtr<IQV_XMLDOMNode> child;
    node->GetFirstChild(child.Receive());
    while (child) {
        PrintTree(child.Get(), depth + 1);
        // The sibling is asked for while child still holds the current node; only then is child
        // replaced.
        ComPtr<IQV_XMLDOMNode> next;
        child->GetNextSibling(next.Receive());
        child = next;
    }
}

// Appends node to parent; false (and why) when it cannot.
bool Append(IQV_XMLDOMNode* parent, IQV_XMLDOMNode* node)
{
    // Failed prints the reason and gives a nonzero status, so the comparison with kExitOk is
    // false: one expression both reports and answers.
    if (!node)
        return Failed("creating a node", E_OUTOFMEMORY) == kExitOk;
    const HRESULT hr = parent->AppendChild(node, nullptr);
    return SUCCEEDED(hr) || Failed("AppendChild", hr) == kExitOk;
}

int BuildAndPrint(const LoadedModule& module)
{
    ComPtr<IQV_XMLDOMDocument> document;
    HRESULT hr = module.QV_CreateXMLDOMDocument(document.Receive());
    if (FAILED(hr))
        return Failed("QV_CreateXMLDOMDocument", hr);
    hr = document->CreateDocument(nullptr, HostString(QV_TEXT("greeting")).Get(), HostString(QV_TEXT("greeting")).Get(),
                                  nullptr, nullptr);
    if (FAILED(hr))
        return Failed("CreateDocument", hr);
    ComPtr<IQV_XMLDOMElement> root;
    if (FAILED(hr = document->GetDocumentElement(root.Receive())) || !root)
        return Failed("GetDocumentElement", FAILED(hr) ? hr : E_FAIL);

    // The results of the create calls are not looked at here; one that leaves its pointer null is
    // caught by Append.
    ComPtr<IQV_XMLDOMComment> comment;
    document->CreateComment(HostString(QV_TEXT(" built through the document interfaces ")).Get(), comment.Receive());
    ComPtr<IQV_XMLDOMElement> to;
    document->CreateElement(HostString(QV_TEXT("to")).Get(), to.Receive());
    if (to)
        to->SetAttribute(HostString(QV_TEXT("name")).Get(), HostString(QV_TEXT("world")).Get());
    ComPtr<IQV_XMLDOMText> text;
    document->CreateTextNode(HostString(QV_TEXT("Hello, world")).Get(), text.Receive());
    ComPtr<IQV_XMLDOMProcessingInstruction> instruction;
    document->CreateProcessingInstruction(HostString(QV_TEXT("qvxml")).Get(), HostString(QV_TEXT("job=\"new\"")).Get(),
                                          instruction.Receive());
    ComPtr<IQV_XMLDOMCDATASection> section;
    document->CreateCDATASection(HostString(QV_TEXT("<raw> & ready")).Get(), section.Receive());
    // The order matters: the test stops at the first failure, so a null element is refused as a
    // child of the root before it would be used as the parent of the text.
    if (!Append(root.Get(), comment.Get()) || !Append(root.Get(), to.Get()) || !Append(to.Get(), text.Get()) ||
        !Append(root.Get(), instruction.Get()) || !Append(root.Get(), section.Get()))
        return kExitOutOfMemory;

    PrintTree(document.Get(), 0);
    return kExitOk;
}

int RunNew(const LoadedModule& module)
{
    // The ComPtrs are locals of that call and are released on its return, before DllCanUnloadNow
    // is asked. Objects still alive replace whatever status the building gave.
    const int built = BuildAndPrint(module);
    // Every object went with its last reference.
    if (module.DllCanUnloadNow() != S_OK)
        return Fail(kExitFileFailure, "new: objects of the module are still alive");
    return built;
}

}  // namespace

bool IsDocumentJob(const std::string& command)
{
    return command == "register" || command == "unregister" || command == "new";
}

int RunDocumentJob(const LoadedModule& module, const std::string& command)
{
    if (command == "register")
        return RunRegister(module);
    if (command == "unregister")
        return RunUnregister(module);
    // Expects a command that IsDocumentJob accepted: any other text would run the new job too.
    return RunNew(module);
}

}  // namespace qvxml
