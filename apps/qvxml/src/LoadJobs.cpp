/*
 * Loads an XML document through the module and, for a save, writes it out again, turning the
 * outcome into an exit status. RunLoadJob and RunSaveJob both go through Load, which makes the
 * document, prepares the input as a host string, settles the options word and loads once or twice.
 * A ProblemPrinter listens during each pass, printing or holding the problems and counting the
 * errors that help decide the status. RunSaveJob checks the output and the encoding before
 * loading, and commits the output only after a complete write.
 */
#include "LoadJobs.h"

#include <cstdio>
#include <string>
#include <vector>

#include "Diagnostics.h"
#include "Files.h"
#include "Progress.h"
#include "TextConversions.h"
#include "qvcore/qvcore.h"
#include "qvhost/HostObject.h"
#include "qvxerces/ComPtr.h"
#include "qvxerces/IQV_XMLDOMDocument.h"
#include "qvxerces/IQV_XMLDOMDocumentType.h"
#include "qvxerces/IQV_XMLSAXError.h"
#include "qvxerces/QVXMLDocumentOptions.h"

namespace qvxml {

namespace {

// Tells each problem of a load as FILE:LINE:COLUMN: KIND: MESSAGE on
// standard error as it comes, or keeps it to tell later (a first pass that
// may be repeated with validation).
class ProblemPrinter final : public qvhost::HostObject<IQV_XMLDOMErrorListener, IID_IQV_XMLDOMErrorListener> {
public:
    // shown is the name used in messages; moduleName is the input's name as the module gets it,
    // which Tell recognises and replaces.
    ProblemPrinter(std::string shown, std::string moduleName)
        : HostObject(qvhost::Lifetime::OwnedByTest), m_shown(std::move(shown)), m_moduleName(std::move(moduleName))
    {}

    // Warnings are told but not counted, so they never change the exit status.
    HRESULT Warning(IQV_XMLSAXError* error) override { return Tell("warning", error); }
    HRESULT Error(IQV_XMLSAXError* error) override
    {
        // Counted even while lines are being kept, since Load judges the pass by the counts and
        // not by the text.
        ++m_errors;
        return Tell("error", error);
    }
    HRESULT FatalError(IQV_XMLSAXError* error) override
    {
        ++m_fatalErrors;
        return Tell("fatal error", error);
    }
    HRESULT ResetErrors() override { return S_OK; }

    // Kept lines are told from now on as they come; those kept so far are
    // told (flush) or dropped.
    void Keep(bool keep) { m_keep = keep; }
    void TellKept(bool flush)
    {
        if (flush)
            for (const std::string& line : m_kept)
                std::fputs(line.c_str(), stderr);
        m_kept.clear();
    }
    // Forgets the counts, for a load that starts again.
    void Recount()
    {
        m_errors = 0;
        m_fatalErrors = 0;
    }

    unsigned Errors() const { return m_errors; }
    unsigned FatalErrors() const { return m_fatalErrors; }

private:
    HRESULT Tell(const char* kind, IQV_XMLSAXError* error)
    {
        // The getters' results are not checked, so these starting values are what gets printed if
        // one fails without storing anything.
        ULONG line = 0;
        ULONG column = 0;
        const XMLCh* message = nullptr;
        const XMLCh* systemId = nullptr;
        error->GetLineNumber(&line);
        error->GetColumnNumber(&column);
        error->GetMessage(&message);
        error->GetSystemId(&systemId);
        // A problem of the document itself names it as the user did; one of
        // an entity or grammar that it reads names that file.
        std::string file = systemId != nullptr && *systemId != 0 ? Utf16ToUtf8(systemId) : m_shown;
        // The module may report a longer form of the name it was given: with the module name
        // "a.xml", a system id ending in "/a.xml" also counts as the document itself.
        if (file == m_moduleName || file.ends_with("/" + m_moduleName))
            file = m_shown;
        const std::string text = file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + kind + ": " +
                                 (message != nullptr ? Utf16ToUtf8(message) : "(no message)") + "\n";
        if (m_keep)
            m_kept.push_back(text);
        else
            std::fputs(text.c_str(), stderr);
        return S_OK;
    }

    std::string m_shown;
    std::string m_moduleName;
    bool m_keep = false;
    std::vector<std::string> m_kept;
    unsigned m_errors = 0;
    unsigned m_fatalErrors = 0;
};

// Null when no string could be made; callers test for that and not for a status. The text goes
// over without its length, so a NUL inside it could not be told from its end.
ComPtr<IQV_HostString> HostString(const WideString& text)
{
    ComPtr<IQV_HostString> string;
    QVCORE_CreateString(text.c_str(), string.Receive());
    return string;
}

// A loaded document, or the status that says why there is none.
struct LoadedDocument {
    // document is fit for use only while this is kExitOk; after a failure it may be null or partly
    // loaded.
    int status = kExitOk;
    ComPtr<IQV_XMLDOMDocument> document;
    // The input's size, which RunSaveJob hands to the progress indicator for the writing.
    std::uint64_t size = 0;
};

// Loads the invocation's input (its first operand) as the invocation says.
LoadedDocument Load(const LoadedModule& module, const Invocation& invocation)
{
    LoadedDocument result;
    const std::string& operand = invocation.operands.front();
    // A document loads once: a second pass takes a new one.
    const auto newDocument = [&] {
        // Receive takes the new document into the same pointer, so the code after it works on the
        // latest one.
        const HRESULT made = module.QV_CreateXMLDOMDocument(result.document.Receive());
        if (FAILED(made) || !result.document)
            return FailCall(operand, "cannot make a document", FAILED(made) ? made : E_FAIL);
        return static_cast<int>(kExitOk);
    };
    if ((result.status = newDocument()) != kExitOk)
        return result;
    HRESULT hr = S_OK;

    // The input: the file by name, or its text as a host string.
    InputFile input;
    ComPtr<IQV_HostString> argument;
    if (invocation.fromMemory) {
        std::string bytes;
        if ((result.status = input.ReadBytes(operand, bytes)) != kExitOk)
            return result;
        const auto text = Utf8ToUtf16(bytes);
        if (!text) {
            result.status = Fail(kExitDocumentProblems, input.Shown() + ": is not UTF-8 text");
            return result;
        }
        // HostString passes no length, so such a text is refused here instead of being cut short.
        if (text->find(QV_TEXT('\0')) != WideString::npos) {
            result.status = Fail(kExitDocumentProblems, input.Shown() + ": holds a NUL character");
            return result;
        }
        argument = HostString(*text);
    } else {
        if ((result.status = input.Prepare(operand)) != kExitOk)
            return result;
        argument = HostString(*Utf8ToUtf16(input.ModuleName()));
    }
    // One check for both branches: the text or the name could not be made into a host string.
    if (!argument) {
        result.status = Fail(kExitOutOfMemory, input.Shown() + ": out of memory");
        return result;
    }

    // The options word: given, else the document's own; auto validation
    // loads without and loads again with validation when there is a grammar.
    ULONG options = 0;
    // A given word replaces the document's own entirely; the two are not merged.
    if (invocation.optionsWord)
        options = *invocation.optionsWord;
    else if (FAILED(hr = result.document->GetDOMOptions(&options))) {
        result.status = FailCall(input.Shown(), "cannot read the document's options", hr);
        return result;
    }
    // With neither option this is Auto. With --options alone it is Never, but asGiven then keeps
    // the word as typed, so a validation bit in it still counts. With both options, --validate
    // decides.
    const Validation validation =
        invocation.validation.value_or(invocation.optionsWord ? Validation::Never : Validation::Auto);
    const bool asGiven = invocation.optionsWord && !invocation.validation;
    // Auto clears the bit here too, so its first pass runs without validation even if the module's
    // own word has it set.
    if (!asGiven) {
        if (validation == Validation::Always)
            options |= QVXML_OPT_VALIDATE;
        else
            options &= ~static_cast<ULONG>(QVXML_OPT_VALIDATE);
    }
    // Kept for the verdict at the end, where plain errors count only if the last pass validated.
    bool validating = (options & QVXML_OPT_VALIDATE) != 0;

    ProblemPrinter printer(input.Shown(), input.ModuleName());
    // Only Auto without a bare --options may load twice; otherwise the first pass is final and its
    // problems can be printed as they come.
    const bool firstPassMayRepeat = !asGiven && validation == Validation::Auto;
    // Captures by reference and fetches the document on each call, so the second pass sees the new
    // document and the changed options word.
    const auto loadOnce = [&] {
        IQV_XMLDOMDocument* const document = result.document.Get();
        document->SetDOMOptions(options);
        document->SetParseErrorListener(&printer,
                                        QVXML_SEVERITY_WARNING | QVXML_SEVERITY_ERROR | QVXML_SEVERITY_FATALERROR);
        HRESULT loaded = S_OK;
        {
            // The inner braces end the progress indicator before anything else is told about the
            // load.
            const Progress progress(!invocation.quiet, "loading", input.Shown(), input.ModuleName(),
                                    Progress::Watch::Reading, invocation.fromMemory ? 0 : input.Size());
            loaded = invocation.fromMemory ? document->LoadDocumentFromMemory(argument.Get())
                                           : document->LoadDocument(argument.Get());
        }
        // The printer is local to Load while the document is handed on to the caller, so the
        // document must not keep pointing to it.
        document->SetParseErrorListener(nullptr, 0);
        return loaded;
    };
    printer.Keep(firstPassMayRepeat);
    hr = loadOnce();
    if (firstPassMayRepeat) {
        ComPtr<IQV_XMLDOMDocumentType> type;
        // A second pass is worth it only if the first one came through whole: S_OK, no fatal error
        // and a document type present. After a fatal error the first pass's result stands.
        const bool hasGrammar = hr == S_OK && printer.FatalErrors() == 0 &&
                                SUCCEEDED(result.document->GetDocumentType(type.Receive())) && type;
        // With a second pass to come the kept lines are dropped, because that pass reports the
        // problems afresh and they would appear twice. Without one they are printed now.
        printer.TellKept(!hasGrammar);
        printer.Keep(false);
        if (hasGrammar) {
            options |= QVXML_OPT_VALIDATE;
            validating = true;
            // Otherwise an error met in both passes would count twice, and one met only in the
            // first would still fail the load.
            printer.Recount();
            if ((result.status = newDocument()) != kExitOk)
                return result;
            // The same host string serves again, so the input is not prepared a second time.
            hr = loadOnce();
        }
    }
    result.size = input.Size();

    // A failed call comes first, then the counted problems, then a success code other than S_OK.
    // Errors without validation are printed but leave the status alone: two errors, no fatal one
    // and S_OK under --validate=never still give kExitOk.
    if (FAILED(hr)) {
        result.status = FailCall(input.Shown(), "cannot load", hr);
    } else if (printer.FatalErrors() != 0 || (validating && printer.Errors() != 0)) {
        result.status = kExitDocumentProblems;
    } else if (hr != S_OK) {
        result.status = Fail(kExitDocumentProblems, input.Shown() + ": nothing loaded");
    }
    return result;
}

}  // namespace

int RunLoadJob(const LoadedModule& module, const Invocation& invocation) { return Load(module, invocation).status; }

int RunSaveJob(const LoadedModule& module, const Invocation& invocation)
{
    // The output is checked first: a file that may not be replaced is told
    // before a long load.
    OutputFile output;
    // Any status but 0 ends the job. Without a second operand the output is "-", standard output.
    if (const int status = output.Prepare(invocation.operands.size() > 1 ? invocation.operands[1] : "-"))
        return status;
    // Stays null without --encoding, and SaveDocument is then called with no encoding name.
    ComPtr<IQV_HostString> encoding;
    if (invocation.encoding) {
        const auto name = Utf8ToUtf16(*invocation.encoding);
        ULONG supported = 0;
        if (!name || !(encoding = HostString(*name)))
            return Fail(kExitUsage, "--encoding " + *invocation.encoding + ": not a name");
        // A failing query and an answer of 0 are treated alike, so a wrong name is told before the
        // load starts.
        if (FAILED(module.QV_IsEncodingSupported(encoding.Get(), &supported)) || supported == 0)
            return Fail(kExitUsage, "--encoding " + *invocation.encoding +
                                        ": not an encoding the module writes (see qvxml encodings)");
    }
    // Validation applies to a save as well: a document whose grammar it breaks is reported and not
    // written.
    const LoadedDocument loaded = Load(module, invocation);
    if (loaded.status != kExitOk) {
        std::fprintf(stderr, "qvxml: %s: not written\n", output.Shown().c_str());
        return loaded.status;
    }
    const ComPtr<IQV_HostString> target = HostString(*Utf8ToUtf16(output.ModuleName()));
    if (!target)
        return Fail(kExitOutOfMemory, output.Shown() + ": out of memory");
    HRESULT hr = S_OK;
    {
        const Progress progress(!invocation.quiet, "writing", output.Shown(), output.ModuleName(),
                                Progress::Watch::Writing, loaded.size);
        hr = loaded.document->SaveDocument(target.Get(), encoding.Get(), invocation.indent ? 1 : 0);
    }
    // S_FALSE also means the save did not go through, but it is a success code, so FailCall gets
    // E_FAIL in its place. This return leaves Commit uncalled.
    if (hr != S_OK)
        return FailCall(output.Shown(),
                        invocation.encoding ? "cannot be written in " + *invocation.encoding : "cannot be written",
                        hr == S_FALSE ? E_FAIL : hr);
    return output.Commit();
}

}  // namespace qvxml
