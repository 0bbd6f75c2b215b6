/*
 * Defines the benchmark's trials and the table that names them. A trial's constructor does the
 * untimed preparation, Run does the one timed action, and whatever is still held goes in the
 * destructor. Operations() pairs names with factory functions, FindOperation and AppliesTo choose
 * from that table, and OutputFile derives file names from the same operation names. The work
 * folder is shared state for the process, so SetWorkFolder has to come before any trial that saves
 * or reads the record template is made. MeasureKeptMemory does not use the trials: it loads, walks
 * and saves by itself, with heap readings in between.
 */
#include "Operations.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

#include <benchmark/benchmark.h>

#include "BenchHost.h"
#include "Peers.h"
#include "XercesFloors.h"
#include "qvcore/qvcore.h"
#include "qvhost/HostTemplate.h"
#include "qvxerces/IQV_XMLDOMDocument.h"
#include "qvxerces/IQV_XMLDOMDocumentType.h"
#include "qvxerces/IQV_XMLSAXParser.h"
#include "qvxerces/QVXMLSAXRecords.h"

namespace qvbench {

namespace {

namespace fs = std::filesystem;
using qvhost::HostTemplate;

// Stays the current directory until SetWorkFolder is called; OutputFile reads it directly, the
// template import through WorkFolder().
fs::path g_workFolder = ".";

// Unlike assert, the condition is evaluated in every build, so callers may put the very call that
// does the work inside it. A failure ends the process with code 3 and does not unwind the stack.
void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "qvx_compare: %s\n", what);
        std::exit(3);
    }
}

// Turns each byte into one UTF-16 unit without decoding, so it expects paths in ASCII.
std::u16string Wide(const fs::path& path)
{
    const std::string narrow = path.string();
    return std::u16string(narrow.begin(), narrow.end());
}

// The input's text as a host string, made once per input: host strings do
// not change, and a copy of 200 MB per trial would only slow the run.
IQV_HostString* InputText(const LoadedInput& input)
{
    // The map holds a reference to each text until the process ends, which is why callers get a
    // plain pointer they must not release. The first request for a path inserts an empty pointer,
    // and that is what the test for a missing text finds.
    static std::map<fs::path, ComPtr<IQV_HostString>> texts;
    ComPtr<IQV_HostString>& text = texts[input.entry.path];
    if (!text)
        text = HostText(input.utf16);
    return text.Get();
}

// The options are set before any load, and they are the same word that FloorParser and the plain
// writer read, so the module and its floors parse under matching settings.
ComPtr<IQV_XMLDOMDocument> NewDocument()
{
    ComPtr<IQV_XMLDOMDocument> document;
    Require(Host().Module().QV_CreateXMLDOMDocument(document.Receive()) == S_OK && document,
            "QV_CreateXMLDOMDocument failed");
    Require(document->SetDOMOptions(kDocumentOptions) == S_OK, "SetDOMOptions failed");
    return document;
}

ComPtr<IQV_XMLDOMDocument> LoadedDocument(const LoadedInput& input)
{
    ComPtr<IQV_XMLDOMDocument> document = NewDocument();
    Require(document->LoadDocumentFromMemory(InputText(input)) == S_OK, "LoadDocumentFromMemory failed");
    return document;
}

// Counts the nodes below node, not node itself, depth first. For a document holding <a><b/>x</a>
// the result is 3: one for a, plus one each for b and the text found by the recursion. The
// recursion goes as deep as the tree.
std::size_t WalkWrappers(IQV_XMLDOMNode* node)
{
    std::size_t count = 0;
    ComPtr<IQV_XMLDOMNode> child;
    node->GetFirstChild(child.Receive());
    while (child) {
        // The name is fetched although nothing reads it: a host string per node is part of the
        // work measured, and FloorWalkFrom makes one as well.
        ComPtr<IQV_HostString> name;
        child->GetNodeName(name.Receive());
        count += 1 + WalkWrappers(child.Get());
        // The next sibling is asked for while child still holds its wrapper, since the move below
        // gives that wrapper up.
        ComPtr<IQV_XMLDOMNode> next;
        child->GetNextSibling(next.Receive());
        // The wrapper is released as the walk leaves it.
        child = std::move(next);
    }
    return count;
}

// --- the trials ---

class ModuleLoad final : public Trial {
public:
    explicit ModuleLoad(const LoadedInput& input) : m_text(InputText(input)), m_document(NewDocument()) {}
    // The loaded tree stays in m_document, so its release falls outside the timed run. The
    // document object and the text were made in the constructor for the same reason.
    void Run() override { Require(m_document->LoadDocumentFromMemory(m_text) == S_OK, "load failed"); }

private:
    // Borrowed from the cache in InputText, which outlives the trial.
    IQV_HostString* m_text;
    ComPtr<IQV_XMLDOMDocument> m_document;
};

// The counterpart of ModuleLoad: the parser keeps the tree it built, so freeing it is not part of
// the run.
class XercesLoad final : public Trial {
public:
    explicit XercesLoad(const LoadedInput& input) : m_input(input) {}
    void Run() override { Require(m_parser.ParseUtf16(m_input.utf16) != nullptr, "raw parse failed"); }

private:
    // A reference, not a copy: the loaded input must outlive the trial.
    const LoadedInput& m_input;
    FloorParser m_parser;
};

class ModuleRelease final : public Trial {
public:
    explicit ModuleRelease(const LoadedInput& input) : m_document(LoadedDocument(input)) {}
    // Drops the reference the constructor took, so only the first Run has anything to release.
    void Run() override { m_document.Reset(); }

private:
    ComPtr<IQV_XMLDOMDocument> m_document;
};

// The release while the host holds a wrapper of every node: each is told
// that its tree goes, and the tree is released after.
class ModuleReleaseHeld final : public Trial {
public:
    explicit ModuleReleaseHeld(const LoadedInput& input) : m_document(LoadedDocument(input)) { Hold(m_document.Get()); }
    void Run() override { m_document.Reset(); }

private:
    // Collects a wrapper for every node below node, children before their parent. It runs in the
    // constructor's body, when m_held has already been constructed.
    void Hold(IQV_XMLDOMNode* node)
    {
        ComPtr<IQV_XMLDOMNode> child;
        node->GetFirstChild(child.Receive());
        while (child) {
            Hold(child.Get());
            ComPtr<IQV_XMLDOMNode> next;
            child->GetNextSibling(next.Receive());
            // The sibling has to be fetched first, because child is empty once it has been moved
            // into m_held.
            m_held.push_back(std::move(child));
            child = std::move(next);
        }
    }

    ComPtr<IQV_XMLDOMDocument> m_document;
    // Still full after Run has let the document go, so the wrappers themselves are released in the
    // untimed destructor.
    std::vector<ComPtr<IQV_XMLDOMNode>> m_held;
};

// Holds the parser by pointer so that Run can destroy it whole: the tree, the parser and the
// memory they were made from.
class XercesRelease final : public Trial {
public:
    explicit XercesRelease(const LoadedInput& input) : m_parser(std::make_unique<FloorParser>())
    {
        m_parser->ParseUtf16(input.utf16);
    }
    void Run() override { m_parser.reset(); }

private:
    std::unique_ptr<FloorParser> m_parser;
};

class ModuleWalk final : public Trial {
public:
    explicit ModuleWalk(const LoadedInput& input) : m_document(LoadedDocument(input)) {}
    // DoNotOptimize makes the count observable, so the compiler cannot drop the walk as unused
    // work.
    void Run() override { benchmark::DoNotOptimize(WalkWrappers(m_document.Get())); }

private:
    ComPtr<IQV_XMLDOMDocument> m_document;
};

class XercesWalk final : public Trial {
public:
    explicit XercesWalk(const LoadedInput& input) { m_parser.ParseUtf16(input.utf16); }
    void Run() override { benchmark::DoNotOptimize(FloorWalk(*m_parser.Document())); }

private:
    FloorParser m_parser;
};

// SaveDocument to a file, compact or indented, in an encoding.
template <ULONG Indent, const char16_t* Encoding, const char* Name>
class ModuleSave final : public Trial {
public:
    // The path and encoding strings are made here, so the run times the save call and not the
    // making of its arguments.
    explicit ModuleSave(const LoadedInput& input)
        : m_document(LoadedDocument(input)),
          m_file(HostText(Wide(OutputFile(Name, input.entry)))),
          m_encoding(HostText(Encoding))
    {}
    void Run() override
    {
        Require(m_document->SaveDocument(m_file.Get(), m_encoding.Get(), Indent) == S_OK, "SaveDocument failed");
    }

private:
    ComPtr<IQV_XMLDOMDocument> m_document;
    ComPtr<IQV_HostString> m_file;
    ComPtr<IQV_HostString> m_encoding;
};

class ModuleSaveIntoString final : public Trial {
public:
    explicit ModuleSaveIntoString(const LoadedInput& input) : m_document(LoadedDocument(input)) {}
    void Run() override
    {
        Require(m_document->SaveDocumentIntoString(0, nullptr, m_text.Receive()) == S_OK,
                "SaveDocumentIntoString failed");
    }

private:
    ComPtr<IQV_XMLDOMDocument> m_document;
    // Kept past Run so that freeing the text, which may be large, is not timed.
    ComPtr<IQV_HostString> m_text;
};

// The internal subset as the module's load wrote it (from the declarations it
// read), when the input has a document type.
std::optional<std::u16string> ModuleInternalSubset(const LoadedInput& input)
{
    // These stay empty unless their call succeeds. Any step that fails, or that yields nothing,
    // ends in nullopt, and the plain writer then uses the subset that Xerces itself kept.
    ComPtr<IQV_XMLDOMDocumentType> type;
    ComPtr<IQV_HostString> subset;
    const WCHAR* text = nullptr;
    // The loaded document is a temporary that lives to the end of this whole condition, so it is
    // still there for GetInternalSubset. The text is copied out below while subset still holds its
    // string.
    if (LoadedDocument(input)->GetDocumentType(type.Receive()) != S_OK || !type ||
        type->GetInternalSubset(subset.Receive()) != S_OK || !subset || subset->GetText(&text) != S_OK || !text)
        return std::nullopt;
    return std::u16string(text);
}

// The plain writer over the raw tree, with the link calls per node or not.
template <Layout WriterLayout, bool Probe, const char* Name>
class PlainSave final : public Trial {
public:
    explicit PlainSave(const LoadedInput& input) : m_path(OutputFile(Name, input.entry))
    {
        m_parser.ParseUtf16(input.utf16);
        // This loads the input a second time, through the module, and lets that document go again
        // before the run, so none of it is timed.
        m_subset = ModuleInternalSubset(input);
    }
    void Run() override
    {
        // Made in both variants, so that they differ in nothing but the calls per node: without
        // Probe, PlainWrite gets a null pointer instead.
        LinkProbe probe(true);
        PlainWrite(*m_parser.Document(), WriterLayout, m_path, "UTF-8", Probe ? &probe : nullptr,
                   m_subset ? m_subset->c_str() : nullptr);
    }

private:
    FloorParser m_parser;
    std::optional<std::u16string> m_subset;
    fs::path m_path;
};

class SerializerSave final : public Trial {
public:
    explicit SerializerSave(const LoadedInput& input) : m_path(OutputFile("save/lsserializer", input.entry))
    {
        m_parser.ParseUtf16(input.utf16);
    }
    void Run() override { SerializerWrite(*m_parser.Document(), m_path); }

private:
    FloorParser m_parser;
    fs::path m_path;
};

// Imports a record file through the module's SAX parser, either with the default handler or by a
// template. For the template, the constructor first parses the template file into m_template and
// then installs the import handler, which leaves the parse of the data alone to Run.
template <bool ByTemplate>
class ModuleImport final : public Trial {
public:
    explicit ModuleImport(const LoadedInput& input) : m_file(HostText(Wide(input.entry.path)))
    {
        Require(Host().Module().QV_CreateXMLSAXParser(m_parser.Receive()) == S_OK, "QV_CreateXMLSAXParser failed");
        // CreateHandler fills this in; nothing here releases it.
        IQV_XMLSAXHandler* handler = nullptr;
        if (ByTemplate) {
            m_template = std::make_unique<HostTemplate>();
            Require(m_parser->CreateHandler(m_template->Pool(), 0, QVXML_SAXHANDLER_TEMPLATEPARSER, &handler) == S_OK,
                    "CreateHandler failed");
            handler->SetTemplateList(m_template->List());
            const ComPtr<IQV_HostString> templateFile = HostText(Wide(RecordTemplate(WorkFolder())));
            Require(m_parser->ParseFile(templateFile.Get()) == S_OK, "the template parse failed");
            // Has to follow the template's parse, which fills the list, and come before the import
            // handler is given that list.
            m_template->DropBandAndNumberColumns();
        }
        // With a template the handler gets the template's pool, without one a null pool.
        Require(m_parser->CreateHandler(m_template ? m_template->Pool() : nullptr, 0,
                                        ByTemplate ? QVXML_SAXHANDLER_TEMPLATEIMPORT : QVXML_SAXHANDLER_DEFAULTIMPORT,
                                        &handler) == S_OK,
                "CreateHandler failed");
        // CreateHandler has set handler anew, so the list given through the earlier pointer is
        // passed again.
        if (ByTemplate)
            handler->SetTemplateList(m_template->List());
        handler->SetColumnCount(kRecordColumns);
    }
    ~ModuleImport() override
    {
        // The handler's records live in the template's pool: the parser goes first.
        m_parser.Reset();
    }
    void Run() override { Require(m_parser->ParseFile(m_file.Get()) == S_OK, "the import's parse failed"); }

private:
    // Declared before m_parser, so the reverse order of destruction also ends the parser first.
    std::unique_ptr<HostTemplate> m_template;
    ComPtr<IQV_XMLSAXParser> m_parser;
    ComPtr<IQV_HostString> m_file;
};

// The records pile up in m_sax during the run and are freed by its destructor, outside the timing.
class HostCallsSaxTrial final : public Trial {
public:
    explicit HostCallsSaxTrial(const LoadedInput& input) : m_path(input.entry.path) {}
    void Run() override { m_sax.Parse(m_path); }

private:
    fs::path m_path;
    HostCallsSax m_sax;
};

// The same SAX parse as HostCallsSaxTrial with no records built, so the gap between the two is the
// cost of the host calls.
class RawSax final : public Trial {
public:
    explicit RawSax(const LoadedInput& input) : m_path(input.entry.path) {}
    void Run() override { RawSaxParse(m_path); }

private:
    fs::path m_path;
};

// A Peer is a type whose constructor parses UTF-16 text and which offers Walk and Save.
// Constructing it is therefore the timed load, and keeping it in m_document leaves its release
// untimed.
template <class Peer>
class PeerLoad final : public Trial {
public:
    explicit PeerLoad(const LoadedInput& input) : m_input(input) {}
    void Run() override { m_document = std::make_unique<Peer>(m_input.utf16); }

private:
    const LoadedInput& m_input;
    std::unique_ptr<Peer> m_document;
};

template <class Peer>
class PeerWalk final : public Trial {
public:
    explicit PeerWalk(const LoadedInput& input) : m_document(input.utf16) {}
    void Run() override { benchmark::DoNotOptimize(m_document.Walk()); }

private:
    Peer m_document;
};

template <class Peer, const char* Name>
class PeerSave final : public Trial {
public:
    explicit PeerSave(const LoadedInput& input) : m_document(input.utf16), m_path(OutputFile(Name, input.entry)) {}
    void Run() override { m_document.Save(m_path); }

private:
    Peer m_document;
    fs::path m_path;
};

// Gives every trial type one function signature, so that the table can hold a plain function
// pointer.
template <class T>
std::unique_ptr<Trial> Make(const LoadedInput& input)
{
    return std::make_unique<T>(input);
}

// Arrays at namespace scope rather than literals in place, because a template argument of pointer
// type cannot point to a string literal. The names serve both as table entries and as template
// arguments, so a save's file follows its operation's name.
constexpr char16_t kUtf8[] = u"UTF-8";
constexpr char16_t kUtf16[] = u"UTF-16LE";
constexpr char kSaveModule[] = "save/module";
constexpr char kSaveFloor[] = "save/floor";
constexpr char kSavePlain[] = "save/plain";
constexpr char kIndentedModule[] = "save-indented/module";
constexpr char kIndentedFloor[] = "save-indented/floor";
constexpr char kIndentedPlain[] = "save-indented/plain";
constexpr char kUtf16File[] = "save-string/file";
constexpr char kLibxml2Save[] = "save/libxml2";
constexpr char kPugixmlSave[] = "save/pugixml";

}  // namespace

// Creates the out folder that the saves write to; OutputFile builds paths in it but creates
// nothing. A folder that exists already is no error.
void SetWorkFolder(const fs::path& folder)
{
    g_workFolder = folder;
    fs::create_directories(folder / "out");
}

const fs::path& WorkFolder() { return g_workFolder; }

const std::vector<Operation>& Operations()
{
    // Built on the first call and never changed, so the pointers FindOperation returns stay valid.
    // The part before the slash ties a module row to its floor, except that template-import has
    // none. The floor of save-string/module is the module's own save to a UTF-16LE file.
    static const std::vector<Operation> operations = {
        {"load/module", Role::Module, false, Make<ModuleLoad>},
        {"load/xerces", Role::Floor, false, Make<XercesLoad>},
        {"load/libxml2", Role::Reference, false, Make<PeerLoad<Libxml2Document>>},
        {"load/pugixml", Role::Reference, false, Make<PeerLoad<PugixmlDocument>>},
        {"release/module", Role::Module, false, Make<ModuleRelease>},
        {"release/xerces", Role::Floor, false, Make<XercesRelease>},
        {"release/module-held", Role::Reference, false, Make<ModuleReleaseHeld>},
        {"walk/module", Role::Module, false, Make<ModuleWalk>},
        {"walk/floor", Role::Floor, false, Make<XercesWalk>},
        {"walk/libxml2", Role::Reference, false, Make<PeerWalk<Libxml2Document>>},
        {"walk/pugixml", Role::Reference, false, Make<PeerWalk<PugixmlDocument>>},
        {kSaveModule, Role::Module, false, Make<ModuleSave<0, kUtf8, kSaveModule>>},
        {kSaveFloor, Role::Floor, false, Make<PlainSave<Layout::Compact, true, kSaveFloor>>},
        {kSavePlain, Role::Reference, false, Make<PlainSave<Layout::Compact, false, kSavePlain>>},
        {"save/lsserializer", Role::Reference, false, Make<SerializerSave>},
        {kLibxml2Save, Role::Reference, false, Make<PeerSave<Libxml2Document, kLibxml2Save>>},
        {kPugixmlSave, Role::Reference, false, Make<PeerSave<PugixmlDocument, kPugixmlSave>>},
        {kIndentedModule, Role::Module, false, Make<ModuleSave<1, kUtf8, kIndentedModule>>},
        {kIndentedFloor, Role::Floor, false, Make<PlainSave<Layout::Indented, true, kIndentedFloor>>},
        {kIndentedPlain, Role::Reference, false, Make<PlainSave<Layout::Indented, false, kIndentedPlain>>},
        {"save-string/module", Role::Module, false, Make<ModuleSaveIntoString>},
        {kUtf16File, Role::Floor, false, Make<ModuleSave<0, kUtf16, kUtf16File>>},
        {"import/module", Role::Module, false, Make<ModuleImport<false>>},
        {"import/floor", Role::Floor, false, Make<HostCallsSaxTrial>},
        {"import/sax", Role::Reference, false, Make<RawSax>},
        {"template-import/module", Role::Module, true, Make<ModuleImport<true>>},
    };
    return operations;
}

// The match is exact and case-sensitive; an unknown name gives null, which callers must test.
const Operation* FindOperation(const std::string& name)
{
    for (const Operation& operation : Operations())
        if (operation.name == name)
            return &operation;
    return nullptr;
}

// template-import/module, for example, applies to an input of shape Records and to no other; the
// rest of the table applies to every input.
bool AppliesTo(const Operation& operation, const InputEntry& input)
{
    return !operation.recordsOnly || input.shape == Shape::Records;
}

fs::path OutputFile(const std::string& operation, const InputEntry& input)
{
    // The slash becomes a dot because it would otherwise name a subfolder: save/module with the
    // label big gives out/save.module.big.xml.
    std::string name = operation;
    for (char& c : name)
        if (c == '/')
            c = '.';
    return g_workFolder / "out" / (name + "." + input.label + ".xml");
}

std::size_t ModuleWalkCount(const LoadedInput& input) { return WalkWrappers(LoadedDocument(input).Get()); }

std::size_t FloorWalkCount(const LoadedInput& input)
{
    // Named so that it lives through the walk: the parser owns the tree that ParseUtf16 returns.
    FloorParser parser;
    return FloorWalk(*parser.ParseUtf16(input.utf16));
}

// Each figure is the difference of two heap readings. Say the heap stands at 100 before the load,
// 900 after it, 950 after the walk and 100 once the document is gone: afterWalk is 50 and
// afterRelease is 0.
KeptMemory MeasureKeptMemory(const LoadedInput& input)
{
    // Adds the blocks malloc serves by mmap, which uordblks leaves out; large buffers would
    // otherwise be missed. The result is signed because a difference can be negative.
    const auto heap = [] {
        const struct mallinfo2 info = mallinfo2();
        return static_cast<long long>(info.uordblks + info.hblkhd);
    };
    // One cycle first, so that what the process keeps for good once it has
    // loaded any document (Xerces' and the stand-in host's tables at their
    // grown sizes) is not taken for what this document left.
    InputText(input);
    // Both strings are made before the first reading, so they do not show up in any difference.
    const ComPtr<IQV_HostString> file = HostText(Wide(OutputFile(kSaveModule, input.entry)));
    const ComPtr<IQV_HostString> encoding = HostText(kUtf8);
    const auto save = [&](IQV_XMLDOMDocument* document) {
        Require(document->SaveDocument(file.Get(), encoding.Get(), 0) == S_OK, "SaveDocument failed");
    };
    {
        ComPtr<IQV_XMLDOMDocument> document = LoadedDocument(input);
        WalkWrappers(document.Get());
        save(document.Get());
    }
    KeptMemory kept;
    {
        // A document of its own that has not been walked, so that afterSave holds nothing a walk
        // left behind.
        ComPtr<IQV_XMLDOMDocument> document = LoadedDocument(input);
        const long long loaded = heap();
        save(document.Get());
        kept.afterSave = heap() - loaded;
    }
    // Taken while no document is alive, which makes it the baseline for afterRelease.
    const long long before = heap();
    {
        ComPtr<IQV_XMLDOMDocument> document = LoadedDocument(input);
        const long long loaded = heap();
        kept.nodes = WalkWrappers(document.Get());
        // WalkWrappers has released its wrappers by the time it returns, so this is what stays
        // behind in the document.
        kept.afterWalk = heap() - loaded;
    }
    // Read after the block has closed and the document with it; inside the block the whole tree
    // would be counted.
    kept.afterRelease = heap() - before;
    return kept;
}

}  // namespace qvbench
