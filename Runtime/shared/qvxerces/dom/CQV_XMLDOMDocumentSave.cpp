// The document object's saves and its XML declaration: the tree written to a
// file through the text writer, the tree handed back as a host string by way
// of a temporary file, and the declaration's version, encoding and
// standalone values.
#include <cstdio>
#include <string>
#include <string_view>

#include <xercesc/dom/impl/DOMDocumentImpl.hpp>

#include "core/ModuleAllocator.h"
#include "core/ModuleState.h"
#include "core/ScopedFlag.h"
#include "core/XMLFormatTargetFile.h"
#include "core/HostStringConversions.h"
#include "dom/CQV_XMLDOMDocument.h"
#include "dom/CQV_XMLDOMTextWriter.h"
#include "qvxerces/QVXMLExports.h"
#include "services/CQV_FileFormatter.h"

XERCES_CPP_NAMESPACE_USE

namespace {

constexpr WCHAR kSaveIntoStringName[] = QV_TEXT("CQV_XMLDOMDocument::SaveDocumentIntoString()");
constexpr WCHAR kSetXMLDeclName[] = QV_TEXT("CQV_XMLDOMDocument::SetXMLDecl");

// Points the document's formatter member at the save's formatter for the
// length of a scope, so that the writers find it and no one else ever does.
class SaveInProgress {
public:
    SaveInProgress(XMLFormatter*& member, XMLFormatter& formatter) noexcept : m_member(member)
    {
        m_member = &formatter;
    }
    ~SaveInProgress() { m_member = nullptr; }
    SaveInProgress(const SaveInProgress&) = delete;
    SaveInProgress& operator=(const SaveInProgress&) = delete;

private:
    XMLFormatter*& m_member;
};

// The characters of a host string, 0 for none.
ULONG LengthOf(IQV_HostString* text)
{
    ULONG length = 0;
    if (text)
        text->GetLength(&length);
    return length;
}

// Creates the file when it is missing, as a test that it can be written at
// all; the stream that writes it opens it again. A name the ANSI code page
// cannot hold exactly is refused before anything is created.
bool CanOpenForWriting(const WCHAR* fileName)
{
    if (!WideToAnsiFileName(fileName))
        return false;
    const HANDLE file = CreateFileW(fileName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

// The caller's encoding when it has more than one character, else the tree's
// own, else UTF-8.
CQVXML_String SaveEncoding(IQV_HostString* encoding, const DOMDocument& tree)
{
    CQVXML_String chosen;
    if (LengthOf(encoding) > 1)
        ReadHostString(encoding, &chosen);
    else
        chosen = tree.getXmlEncoding();
    return chosen.IsEmpty() ? CQVXML_String(QV_TEXT("UTF-8")) : chosen;
}

// A new empty file made exclusively in the Windows directory's temp folder
// (else in the system's temporary folder), removed when the owner goes.
class TemporaryFile {
public:
    TemporaryFile()
    {
        WCHAR folder[MAX_PATH] = {};
        bool made = false;
        const WideStringView tempFolder = QV_TEXT("\\temp");
        const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
        if (length != 0 && length + tempFolder.size() < MAX_PATH) {
            tempFolder.copy(folder + length, tempFolder.size());
            folder[length + tempFolder.size()] = 0;
            made = GetTempFileNameW(folder, QV_TEXT("TMP"), 0, m_path) != 0;
        }
        if (!made) {
            const DWORD tempLength = GetTempPathW(MAX_PATH, folder);
            made = tempLength != 0 && tempLength < MAX_PATH && GetTempFileNameW(folder, QV_TEXT("TMP"), 0, m_path) != 0;
        }
        if (!made)
            throw CQVXML_Exception(QVXML_ERR_TEMP_FILE);
    }
    ~TemporaryFile() { _wremove(m_path); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const WCHAR* Path() const noexcept { return m_path; }

private:
    WCHAR m_path[MAX_PATH] = {};
};

struct CloseFile {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

// The whole file as UTF-16 text, with two zero bytes after its data (and a
// zero unit more for a file of an odd length).
std::unique_ptr<WCHAR[]> ReadSavedText(const WCHAR* path, std::size_t& bytes)
{
    const std::unique_ptr<std::FILE, CloseFile> file(_wfopen(path, QV_TEXT("rb")));
    if (!file)
        throw CQVXML_Exception(QVXML_ERR_TEMP_FILE);
    const long length = _filelength(_fileno(file.get()));
    if (length < 0)
        throw CQVXML_Exception(QVXML_ERR_TEMP_FILE);
    bytes = static_cast<std::size_t>(length);
    const std::size_t units = bytes / 2 + 2;
    auto text = qvx::MakeArray<WCHAR>(units);
    std::fill_n(text.get(), units, WCHAR{0});
    if (std::fread(text.get(), 1, bytes, file.get()) != bytes)
        throw CQVXML_Exception(QVXML_ERR_TEMP_FILE);
    return text;
}

// The text after a byte-order mark, when the file starts with one.
const WCHAR* WithoutMark(const WCHAR* text, std::size_t bytes) noexcept
{
    const bool marked = bytes >= 2 && (text[0] == 0xFEFF || text[0] == 0xFFFE);
    return marked ? text + 1 : text;
}

// The declaration's parts set from the host's texts; a refusal of the
// module's own is recorded in record.
HRESULT SetDeclaration(DOMDocumentImpl& tree, CQVXML_Exception& record, IQV_HostString* version,
                       IQV_HostString* encoding, IQV_HostString* standalone)
{
    // A part of one character counts as not given.
    const auto given = [](IQV_HostString* part) { return part && LengthOf(part) - 1 != 0; };
    if (!given(version)) {
        if (given(encoding) || given(standalone)) {
            record.SetError(9, kSetXMLDeclName, QV_TEXT("Well-formed declaration expecting version"));
            return QVXML_E_DECL_NO_VERSION;
        }
        tree.setXmlVersion(nullptr);
        tree.setXmlEncoding(nullptr);
        tree.setXmlStandalone(false);
        return S_OK;
    }
    tree.setXmlVersion(TextOf(version));
    if (given(encoding))
        tree.setXmlEncoding(TextOf(encoding));
    if (given(standalone)) {
        const CQVXML_String value = TextOf(standalone);
        if (_wcsicmp(value, QV_TEXT("yes")) == 0) {
            tree.setXmlStandalone(true);
        } else if (_wcsicmp(value, QV_TEXT("no")) == 0) {
            tree.setXmlStandalone(false);
        } else {
            record.SetError(9, kSetXMLDeclName, QV_TEXT("standalone accepts only yes or no"));
            return QVXML_E_DECL_STANDALONE;
        }
    }
    return S_OK;
}

}  // namespace

HRESULT CQV_XMLDOMDocument::SaveDocument(IQV_HostString* fileName, IQV_HostString* encoding, ULONG indent)
{
    return GuardMethod(*this, QV_TEXT("CQV_XMLDOMDocument::SaveDocument()"), [&] {
        Required(fileName);
        const DOMDocument& tree = *Tree();
        const WCHAR* name = nullptr;
        fileName->GetText(&name);
        if (!CanOpenForWriting(name))
            return E_FAIL;
        // A file the stream cannot open, or a write or close that fails, is
        // a failed save: the host must not believe the document is on disk.
        const CQVXML_String encodingName = SaveEncoding(encoding, tree);
        const FileWrite how = m_savingIntoOwnFile ? FileWrite::InPlace : FileWrite::WholeOrNothing;
        return WriteEncodedFile(name, encodingName.Pointer(), how, [&](std::ostream& stream, XMLFormatter& formatter) {
            const SaveInProgress save(m_saveFormatter, formatter);
            WriteByteOrderMark(stream, formatter);
            if (indent != 0)
                WriteNodeIndented(stream, this, 0);
            else
                WriteNodeCompact(stream, this);
        });
    });
}

HRESULT CQV_XMLDOMDocument::SaveDocumentIntoString(ULONG indent, void*, IQV_HostString** text)
{
    return GuardMethod(*this, kSaveIntoStringName, [&] {
        Tree();
        *Required(text) = nullptr;
        const ComPtr<IQV_ObjectFactory> factory = ObjectFactoryReference();
        if (!factory)
            throw CQVXML_Exception(QVXML_ERR_NO_OBJECT_FACTORY);

        const TemporaryFile file;
        {
            ComPtr<IQV_HostString> path;
            if (factory->CreateString(file.Path(), path.Receive()) < 0)
                throw CQVXML_Exception(QVXML_ERR_STRING_CREATION);
            ComPtr<IQV_HostString> encoding;
            if (QV_GetDefaultEncoding(encoding.Receive()) != S_OK)
                throw CQVXML_Exception(QVXML_ERR_STRING_CREATION);
            IQV_XMLDOMDocument& self = *this;
            const ScopedFlag ownFile(m_savingIntoOwnFile);
            if (self.SaveDocument(path.Get(), encoding.Get(), indent) != S_OK)
                throw CQVXML_Exception(QVXML_ERR_TEMP_FILE);
        }
        std::size_t bytes = 0;
        const std::unique_ptr<WCHAR[]> saved = ReadSavedText(file.Path(), bytes);
        if (factory->CreateString(WithoutMark(saved.get(), bytes), text) != S_OK) {
            *text = nullptr;
            throw CQVXML_Exception(QVXML_ERR_STRING_CREATION);
        }
        return S_OK;
    });
}

HRESULT CQV_XMLDOMDocument::SetXMLDecl(IQV_HostString* version, IQV_HostString* encoding, IQV_HostString* standalone)
{
    if (!m_pDocument) {
        LastError().SetError(QVXML_ERR_NO_XERCES_OBJECT, kSetXMLDeclName, nullptr);
        return QVXML_E_NO_DOCUMENT;
    }
    // Xerces' refusal (a version it does not know) is recorded with its
    // message; anything else that leaves the body (a host string that cannot
    // be read, memory) must not leave the module and answers the same result
    // through the guard. What was set so far stays set.
    return RunGuarded(kMethodPolicy, this, kSetXMLDeclName, QVXML_E_DECL_DOM_EXCEPTION, [&] {
        try {
            return SetDeclaration(static_cast<DOMDocumentImpl&>(*m_pDocument), LastError(), version, encoding,
                                  standalone);
        } catch (const DOMException& exception) {
            LastError().SetError(static_cast<std::int16_t>(exception.code), kSetXMLDeclName, exception.getMessage());
            return QVXML_E_DECL_DOM_EXCEPTION;
        }
    });
}

HRESULT CQV_XMLDOMDocument::GetXMLDecl(IQV_HostString** version, IQV_HostString** encoding, IQV_HostString** standalone)
{
    for (IQV_HostString** out : {version, encoding, standalone})
        if (out)
            *out = nullptr;
    return RunGuarded(kModuleExceptionPolicy, this, nullptr, E_UNEXPECTED, [&] {
        const DOMDocument& tree = *Tree();
        if (version && !CQVXML_String::IsEmpty(tree.getXmlVersion()))
            CreateHostString(tree.getXmlVersion(), version);
        if (encoding && !CQVXML_String::IsEmpty(tree.getXmlEncoding()))
            CreateHostString(tree.getXmlEncoding(), encoding);
        // Standalone only comes with a version.
        if (standalone && version && *version)
            CreateHostString(tree.getXmlStandalone() ? QV_TEXT("yes") : QV_TEXT("no"), standalone);
        return S_OK;
    });
}
