// Load, save, reload and save again, checking what was written: the input is
// a document, loaded from memory or from a file that QV_StringToFileEncoded
// wrote in one of several encodings; a document that loaded is saved into a
// string or into a file in one of the save encodings, with the run's options
// and indent. The save's output must load again under the same options (and
// without a fatal problem when the first load met none), and its own save must
// give the same text, byte for byte. A run that breaks either aborts with
// both texts, so the fuzzer keeps the input.
//
// Exceptions, each left unchecked for its reason:
// - Texts written without escaping (QVXML_OPT_NOESCAPES) are not XML in
//   general: such saves are made but not reloaded.
// - An indented save (indent above 0) writes line ends between the elements,
//   and TABs too without QVXML_OPT_NOINDENT, which the reload keeps as text
//   and the next save writes with line ends of its own again: such saves are
//   reloaded but not compared.
// - A comment in the internal subset gains indentation on every save
//   (Xerces' serializer writes the subset's text after its own indent), so a
//   document type with a comment is reloaded but its texts not compared.
// - After a fatal problem of the first load the tree is what Xerces made of a
//   broken text: it drops a broken entity declaration but keeps references to
//   it, and uses of it in other entities' values, and it keeps unpaired
//   surrogates, which a UTF-16 save writes as given and a reload reads with
//   the character after them. Such a document is reloaded and saved again,
//   but its reload may meet fatal problems and its texts are not compared.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "FuzzHarness.h"
#include "qvhost/HostCollection.h"
#include "qvxerces/IQV_XMLDOMDocument.h"
#include "qvxerces/IQV_XMLDOMDocumentType.h"
#include "qvxerces/QVXMLDocumentOptions.h"
#include "qvxerces/QVXMLExports.h"

using qvx::fuzz::Bytes;

namespace {

// The fatal problems that the document's last load reported (the handler's
// mask keeps no others).
std::size_t FatalProblems(IQV_XMLDOMDocument* document)
{
    ComPtr<IQV_HostCollection> problems;
    document->GetParseErrors(problems.Receive());
    return problems ? qvhost::HostCollection::FromInterface(problems.Get())->Items().size() : 0;
}

// The load's and the save's bits that a round trip keeps meaning for.
constexpr ULONG kFuzzedOptions = QVXML_OPT_VALIDATE | QVXML_OPT_NAMESPACES | QVXML_OPT_ERRORCHECKING |
                                 QVXML_OPT_EXPANDENTITYREFS | QVXML_OPT_NOESCAPES | QVXML_OPT_EXITONFATAL |
                                 QVXML_OPT_ENDTAGEMPTY | QVXML_OPT_CHARESCAPES | QVXML_OPT_NOINDENT;

// The encodings that the input's file is written in (null: the module's
// default) and that saves write.
constexpr std::array<const char*, 8> kEncodings = {nullptr,      "UTF-8",    "UTF-16LE",     "UTF-16BE",
                                                   "ISO-8859-1", "US-ASCII", "windows-1252", "UTF-16"};

WideString Widened(std::string_view text) { return WideString(text.begin(), text.end()); }

ComPtr<IQV_HostString> EncodingName(const char* name)
{
    return name ? qvx::fuzz::HostString(Widened(name)) : ComPtr<IQV_HostString>();
}

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string TextOf(IQV_HostString* string)
{
    const WCHAR* text = nullptr;
    if (!string || FAILED(string->GetText(&text)) || !text)
        return {};
    // The code units as bytes, for comparing and printing alike.
    const WideString wide(text);
    return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(WCHAR));
}

[[noreturn]] void Fail(const char* what, const std::string& first, const std::string& second)
{
    std::fprintf(stderr, "fuzz RoundTrip: %s\n--- first save (%zu bytes):\n", what, first.size());
    std::fwrite(first.data(), 1, std::min<std::size_t>(first.size(), 4096), stderr);
    std::fprintf(stderr, "\n--- second save (%zu bytes):\n", second.size());
    std::fwrite(second.data(), 1, std::min<std::size_t>(second.size(), 4096), stderr);
    std::fputc('\n', stderr);
    std::abort();
}

bool HasCommentInInternalSubset(IQV_XMLDOMDocument* document)
{
    ComPtr<IQV_XMLDOMDocumentType> type;
    if (document->GetDocumentType(type.Receive()) != S_OK || !type)
        return false;
    ComPtr<IQV_HostString> subset;
    if (type->GetInternalSubset(subset.Receive()) != S_OK)
        return false;
    const WCHAR* text = nullptr;
    if (!subset || FAILED(subset->GetText(&text)) || !text)
        return false;
    return WideStringView(text).find(Widened("<!--")) != WideStringView::npos;
}

// Where and how a document is saved; the same for both saves.
struct Save {
    bool intoString = false;
    const char* encoding = nullptr;
    ULONG indent = 0;
    std::filesystem::path file;

    // The text written, or false when the save failed.
    bool Run(IQV_XMLDOMDocument* document, std::string& written) const
    {
        if (intoString) {
            ComPtr<IQV_HostString> text;
            if (document->SaveDocumentIntoString(indent, nullptr, text.Receive()) != S_OK || !text)
                return false;
            written = TextOf(text.Get());
            return true;
        }
        const ComPtr<IQV_HostString> name = qvx::fuzz::HostString(file.string<WCHAR>());
        if (!name)
            return false;
        if (document->SaveDocument(name.Get(), EncodingName(encoding).Get(), indent) != S_OK)
            return false;
        written = ReadFile(file);
        return true;
    }

    // Loads what Run wrote into a new document with options.
    ComPtr<IQV_XMLDOMDocument> Reload(ULONG options, const std::string& written) const
    {
        ComPtr<IQV_XMLDOMDocument> document;
        if (FAILED(QV_CreateXMLDOMDocument(document.Receive())) || !document)
            return {};
        document->SetDOMOptions(options);
        HRESULT loaded = E_FAIL;
        if (intoString) {
            const WideString text(reinterpret_cast<const WCHAR*>(written.data()), written.size() / sizeof(WCHAR));
            if (const ComPtr<IQV_HostString> string = qvx::fuzz::HostString(text))
                loaded = document->LoadDocumentFromMemory(string.Get());
        } else if (const ComPtr<IQV_HostString> name = qvx::fuzz::HostString(file.string<WCHAR>())) {
            loaded = document->LoadDocument(name.Get());
        }
        if (loaded != S_OK)
            Fail("the save did not load again", written, {});
        return document;
    }
};

ComPtr<IQV_XMLDOMDocument> Load(Bytes input, std::uint32_t settings, ULONG options)
{
    ComPtr<IQV_XMLDOMDocument> document;
    if (FAILED(QV_CreateXMLDOMDocument(document.Receive())) || !document)
        return {};
    document->SetDOMOptions(options);
    const ComPtr<IQV_HostString> text = qvx::fuzz::HostString(qvx::fuzz::TextFromBytes(input));
    if (!text)
        return {};
    HRESULT loaded = E_FAIL;
    // One run in four from memory, the others from a file in an encoding.
    if ((settings & 0x3000) == 0) {
        loaded = document->LoadDocumentFromMemory(text.Get());
    } else {
        const std::filesystem::path file = qvx::fuzz::ScratchFolder() / "round-trip-input.xml";
        const ComPtr<IQV_HostString> name = qvx::fuzz::HostString(file.string<WCHAR>());
        const ComPtr<IQV_HostString> encoding = EncodingName(kEncodings[(settings >> 14) & 7]);
        if (name && SUCCEEDED(QV_StringToFileEncoded(text.Get(), name.Get(), encoding.Get())))
            loaded = document->LoadDocument(name.Get());
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
    return loaded == S_OK ? document : ComPtr<IQV_XMLDOMDocument>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Bytes input(data, size);
    const qvx::fuzz::RunCheck check("RoundTrip");
    const std::uint32_t settings = qvx::fuzz::SettingsOf(input);
    const ULONG options = settings & kFuzzedOptions;

    const ComPtr<IQV_XMLDOMDocument> document = Load(input, settings, options);
    if (!document)
        return 0;
    Save save;
    save.intoString = ((settings >> 17) & 3) == 0;
    save.encoding = kEncodings[(settings >> 19) & 7];
    save.indent = (settings >> 22) & 3;
    save.file = qvx::fuzz::ScratchFolder() / "round-trip-saved.xml";

    std::string first;
    const bool saved = save.Run(document.Get(), first);
    if (saved && !(options & QVXML_OPT_NOESCAPES)) {
        const ComPtr<IQV_XMLDOMDocument> reloaded = save.Reload(options, first);
        // A document that loaded without a fatal problem saves as one that
        // loads again without one. (After a fatal problem the tree is what
        // Xerces made of a broken text, a declaration that it dropped
        // included, and the save holds what is left of it.)
        const bool sound = FatalProblems(document.Get()) == 0;
        const bool reloadedSound = reloaded && FatalProblems(reloaded.Get()) == 0;
        if (reloaded && sound && !reloadedSound)
            Fail("the save of a sound document loaded again with fatal problems", first, {});
        // The second save goes to a file of its own. A reload that met a
        // fatal problem may hold no document element, which no save writes.
        Save again = save;
        again.file = qvx::fuzz::ScratchFolder() / "round-trip-saved-again.xml";
        std::string second;
        if (reloaded && !again.Run(reloaded.Get(), second) && reloadedSound) {
            ComPtr<IQV_HostString> message;
            const ULONG code = reloaded->GetLastErrorString(message.Receive());
            std::fprintf(stderr, "fuzz RoundTrip: error %lu, options 0x%lx, %s, encoding %s, indent %lu\n",
                         static_cast<unsigned long>(code), static_cast<unsigned long>(options),
                         save.intoString ? "into a string" : "into a file", save.encoding ? save.encoding : "(none)",
                         static_cast<unsigned long>(save.indent));
            Fail("the reloaded document did not save", first, TextOf(message.Get()));
        }
        const bool indented = save.indent != 0;
        if (reloaded && sound && first != second && !indented && !HasCommentInInternalSubset(document.Get()))
            Fail("the second save differs from the first", first, second);
    }
    std::error_code ignored;
    std::filesystem::remove(save.file, ignored);
    std::filesystem::remove(qvx::fuzz::ScratchFolder() / "round-trip-saved-again.xml", ignored);
    return 0;
}
