// LoadDocumentFromMemory of the input, a walk of every node through the
// wrappers (name, value, type and attributes of each, then first child, next
// sibling and parent), and SaveDocumentIntoString, compact or indented.
#include "FuzzHarness.h"
#include "qvxerces/IQV_XMLDOMDocument.h"
#include "qvxerces/IQV_XMLDOMNamedNodeMap.h"
#include "qvxerces/QVXMLDocumentOptions.h"
#include "qvxerces/QVXMLExports.h"

using qvx::fuzz::Bytes;

namespace {

// The load's and the save's bits of the options word.
constexpr ULONG kFuzzedOptions = QVXML_OPT_VALIDATE | QVXML_OPT_NAMESPACES | QVXML_OPT_ERRORCHECKING |
                                 QVXML_OPT_EXPANDENTITYREFS | QVXML_OPT_NOESCAPES | QVXML_OPT_EXITONFATAL |
                                 QVXML_OPT_ENDTAGEMPTY | QVXML_OPT_CHARESCAPES | QVXML_OPT_NOINDENT;

void Read(IQV_XMLDOMNode* node)
{
    ComPtr<IQV_HostString> text;
    node->GetNodeName(text.Receive());
    text.Reset();
    node->GetNodeValue(text.Receive());
    ULONG type = 0;
    node->GetNodeType(&type);
}

void ReadAttributes(IQV_XMLDOMNode* node)
{
    ComPtr<IQV_XMLDOMNamedNodeMap> attributes;
    if (node->GetAttributes(attributes.Receive()) != S_OK || !attributes)
        return;
    ULONG length = 0;
    attributes->GetLength(&length);
    for (ULONG index = 0; index < length; ++index) {
        ComPtr<IQV_XMLDOMNode> attribute;
        if (attributes->Item(index, attribute.Receive()) == S_OK && attribute)
            Read(attribute.Get());
    }
}

// Depth first without recursion, so that the walk itself takes no stack for
// a deep tree.
void Walk(IQV_XMLDOMDocument* document)
{
    auto node = ComPtr<IQV_XMLDOMNode>::Share(document);
    while (node) {
        Read(node.Get());
        ReadAttributes(node.Get());
        ComPtr<IQV_XMLDOMNode> next;
        if (node->GetFirstChild(next.Receive()) == S_OK && next) {
            node = std::move(next);
            continue;
        }
        // Up until a node with a next sibling; the document has none.
        while (node) {
            next.Reset();
            if (node->GetNextSibling(next.Receive()) == S_OK && next)
                break;
            ComPtr<IQV_XMLDOMNode> parent;
            if (node->GetParentNode(parent.Receive()) != S_OK)
                parent.Reset();
            node = std::move(parent);
        }
        if (node)
            node = std::move(next);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Bytes input(data, size);
    const qvx::fuzz::RunCheck check("LoadWalkSave");
    const std::uint32_t settings = qvx::fuzz::SettingsOf(input);

    ComPtr<IQV_HostString> text = qvx::fuzz::HostString(qvx::fuzz::TextFromBytes(input));
    ComPtr<IQV_XMLDOMDocument> document;
    if (!text || FAILED(QV_CreateXMLDOMDocument(document.Receive())) || !document)
        return 0;
    document->SetDOMOptions(settings & kFuzzedOptions);
    if (document->LoadDocumentFromMemory(text.Get()) != S_OK)
        return 0;
    Walk(document.Get());
    ComPtr<IQV_HostString> saved;
    document->SaveDocumentIntoString((settings >> 16) & 1, nullptr, saved.Receive());
    return 0;
}
