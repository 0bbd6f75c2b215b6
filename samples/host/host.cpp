// A small host of the installed module: it registers its object factory,
// loads a document from a text, walks it, edits it, saves it into a string,
// and imports rows of data with the default import.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "SampleFactory.h"
#include "qvcore/qvcore.h"
#include "qvxerces/ComPtr.h"
#include "qvxerces/IQV_XMLDOMDocument.h"
#include "qvxerces/IQV_XMLDOMElement.h"
#include "qvxerces/IQV_XMLDOMText.h"
#include "qvxerces/IQV_XMLSAXParser.h"
#include "qvxerces/QVXMLExports.h"

namespace {

constexpr const WCHAR* kOrder = QV_TEXT("<order id=\"7\"><item>tea</item><item>milk</item></order>");
constexpr const WCHAR* kStock =
    QV_TEXT("<stock><row><name>tea</name><count>12</count></row><row><name>milk</name><count>3</count></row></stock>");
// Must match the columns in each row of kStock, here name and count; ImportStock tells the import
// this number before parsing.
constexpr std::int16_t kStockColumns = 2;

// Turns a failed HRESULT into an exception that main catches. Success codes other than S_OK, such
// as S_FALSE, pass unnoticed, so a caller that needs exactly S_OK must compare for itself.
void Check(HRESULT hr, const char* call)
{
    if (FAILED(hr)) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
        throw std::runtime_error(std::string(call) + " failed: " + code);
    }
}

// Callers use the result as a temporary inside a call's argument list. It lives until the end of
// that full expression, so the pointer from Get() stays valid for the whole call.
ComPtr<IQV_HostString> HostString(const WCHAR* text)
{
    ComPtr<IQV_HostString> string;
    Check(QVCORE_CreateString(text, string.Receive()), "QVCORE_CreateString");
    return string;
}

std::string Utf8(const WCHAR* text)
{
    if (text == nullptr)
        return {};
    // The call without a buffer only measures; its result sizes the string that the second call
    // fills.
    std::string bytes(static_cast<std::size_t>(QVCORE_WideToUTF8(nullptr, text, 0)), '\0');
    QVCORE_WideToUTF8(bytes.data(), text, static_cast<std::int32_t>(bytes.size()));
    return bytes;
}

std::string Utf8(IQV_HostString* string)
{
    // Stays null when there is no string object or GetText sets nothing, and the other overload
    // turns null into an empty text.
    const WCHAR* text = nullptr;
    if (string != nullptr)
        string->GetText(&text);
    return Utf8(text);
}

// The elements and texts under node, one a line, indented by depth.
void Walk(IQV_XMLDOMNode* node, int depth)
{
    ComPtr<IQV_HostString> name;
    ComPtr<IQV_HostString> value;
    Check(node->GetNodeName(name.Receive()), "GetNodeName");
    Check(node->GetNodeValue(value.Receive()), "GetNodeValue");
    // Two spaces for each level: the root is walked at depth 1 and gets two, its items at depth 2
    // get four.
    std::string line = std::string(static_cast<std::size_t>(depth) * 2, ' ') + Utf8(name.Get());
    // A node without a value, or with an empty one, shows its name alone.
    if (const std::string text = Utf8(value.Get()); !text.empty())
        line += " \"" + text + "\"";
    std::puts(line.c_str());

    ComPtr<IQV_XMLDOMNode> child;
    Check(node->GetFirstChild(child.Receive()), "GetFirstChild");
    while (child) {
        Walk(child.Get(), depth + 1);
        // The sibling is asked of child, so child must stay held until the answer is in; the
        // assignment then moves on. A null sibling ends the loop.
        ComPtr<IQV_XMLDOMNode> next;
        Check(child->GetNextSibling(next.Receive()), "GetNextSibling");
        child = next;
    }
}

void EditDocument()
{
    ComPtr<IQV_XMLDOMDocument> document;
    Check(QV_CreateXMLDOMDocument(document.Receive()), "QV_CreateXMLDOMDocument");
    // Compared with S_OK because Check would let S_FALSE through, and the walk below needs a
    // document that really loaded.
    if (document->LoadDocumentFromMemory(HostString(kOrder).Get()) != S_OK)
        throw std::runtime_error("the order did not load");
    ComPtr<IQV_XMLDOMElement> order;
    Check(document->GetDocumentElement(order.Receive()), "GetDocumentElement");
    std::puts("loaded:");
    Walk(order.Get(), 1);

    ComPtr<IQV_XMLDOMElement> item;
    ComPtr<IQV_XMLDOMText> honey;
    // CreateElement and CreateTextNode only make nodes; AppendChild puts them in place. The text
    // goes into the item first, then the item goes behind the last child of the order, after milk.
    Check(document->CreateElement(HostString(QV_TEXT("item")).Get(), item.Receive()), "CreateElement");
    Check(document->CreateTextNode(HostString(QV_TEXT("honey")).Get(), honey.Receive()), "CreateTextNode");
    Check(item->AppendChild(honey.Get(), nullptr), "AppendChild");
    Check(order->AppendChild(item.Get(), nullptr), "AppendChild");
    Check(order->SetAttribute(HostString(QV_TEXT("state")).Get(), HostString(QV_TEXT("packed")).Get()), "SetAttribute");

    ComPtr<IQV_HostString> saved;
    Check(document->SaveDocumentIntoString(0, nullptr, saved.Receive()), "SaveDocumentIntoString");
    std::string text = Utf8(saved.Get());
    // The saved text ends its last line; the output ends each line the same.
    if (!text.ends_with('\n'))
        text += '\n';
    std::printf("saved:\n%s", text.c_str());
}

// The rows of the default import, tab-separated, one a line.
void ImportStock()
{
    ComPtr<IQV_XMLSAXParser> parser;
    Check(QV_CreateXMLSAXParser(parser.Receive()), "QV_CreateXMLSAXParser");
    // Lent by the parser, which keeps it while it lives.
    IQV_XMLSAXHandler* import = nullptr;
    Check(parser->CreateHandler(nullptr, 0, QVXML_SAXHANDLER_DEFAULTIMPORT, &import), "CreateHandler");
    // Set before ParseString, since the rows are gathered while the parse runs.
    Check(import->SetColumnCount(kStockColumns), "SetColumnCount");
    Check(parser->ParseString(HostString(kStock).Get()), "ParseString");

    std::fputs("imported:", stdout);
    QVXML_SAXRECORD* record = nullptr;
    // Any code other than S_OK ends the loop. A record that starts a row is preceded by a line
    // break and two spaces, any other by a tab, so tea as a row start followed by 12 share one
    // line. That is why the heading above has no line break and one is written after the loop.
    for (HRESULT more = import->GetRow(&record); more == S_OK; more = import->GetNextRecord(&record))
        std::printf("%s%s", record->bRowStart == 1 ? "\n  " : "\t", Utf8(record->pszValue).c_str());
    std::putchar('\n');
}

}  // namespace

int main()
{
    // The module keeps a reference of its own while the factory is registered.
    sample::ObjectFactory factory;
    if (FAILED(QV_SetObjectFactory(&factory))) {
        std::fputs("host: the module refused the object factory\n", stderr);
        return 1;
    }
    bool done = true;
    try {
        // Both functions keep their module objects in local ComPtrs, which are released on return
        // and also when Check throws. Nothing made here should therefore be left when the unload
        // question is asked below.
        EditDocument();
        ImportStock();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "host: %s\n", failure.what());
        done = false;
    }
    // Has to come before DllCanUnloadNow, so that the registration is gone when the module is
    // asked, and before factory leaves the stack, since the module would otherwise keep a pointer
    // to a dead object.
    QV_SetObjectFactory(nullptr);
    // S_FALSE means no here and is a success code, so FAILED would miss it.
    if (DllCanUnloadNow() != S_OK) {
        std::fputs("host: objects of the module are still alive\n", stderr);
        done = false;
    }
    return done ? 0 : 1;
}
