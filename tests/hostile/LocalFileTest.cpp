// Local files as the loads, the SAX parser's file and the resolution of
// entities read them: a file of any size parses within the budget of its own
// size, a long path opens, and what is no regular file (a FIFO, a folder)
// fails at once wherever it is named (the document, a file URL, an external
// entity, a parameter entity, the DTD), as a missing file fails. Each case
// runs within the bound that catches a hang.
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "HostileTest.h"
#include "qvxerces/IQV_XMLSAXError.h"
#include "qvxerces/IQV_XMLSAXParser.h"

namespace {

using qvx::test::MakeHostString;
using qvx::test::RunBounded;
using qvx::test::Utf8;

// The part of a problem's message before the name it quotes.
WideString MessageBeforeName(const WideString& message) { return message.substr(0, message.find(QV_TEXT('\''))); }

// The file URL of an absolute path, with '/' separators and spaces escaped.
std::string FileUrl(const std::filesystem::path& path)
{
    std::string url = "file://";
    const std::string generic = path.generic_string();
    if (generic.empty() || generic.front() != '/')
        url += '/';
    for (const char c : generic)
        url += c == ' ' ? std::string("%20") : std::string(1, c);
    return url;
}

WideString Wide(const std::string& ascii) { return WideString(ascii.begin(), ascii.end()); }

class LocalFileTest : public qvx::test::HostileDomTest {
protected:
    std::filesystem::path WriteFile(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path path = Folder() / name;
        EXPECT_TRUE(qvx::test::WriteFileBytes(path, bytes)) << name;
        return path;
    }

    // Loads the named document and gives the messages of its problems; the
    // load itself answers S_OK. tree: whether the load gave a tree.
    std::vector<WideString> LoadProblems(const WideString& name, bool* tree = nullptr)
    {
        auto document = NewDocument();
        RunBounded("load", [&] { EXPECT_HR(S_OK, LoadFileNamed(document, name)); });
        ComPtr<IQV_XMLDOMElement> root;
        if (tree)
            *tree = document->GetDocumentElement(root.Receive()) == S_OK;
        return Problems(document);
    }
    std::vector<WideString> LoadTextProblems(const WideString& text)
    {
        auto document = NewDocument();
        RunBounded("load", [&] { EXPECT_HR(S_OK, LoadText(document, text)); });
        return Problems(document);
    }

    // Parses the named file with a base handler; the message of its failure,
    // or nothing when it succeeded.
    WideString ParseFailure(const WideString& name)
    {
        ComPtr<IQV_XMLSAXParser> parser;
        EXPECT_HR(S_OK, module->QV_CreateXMLSAXParser(parser.Receive()));
        if (!parser)
            return QV_TEXT("no parser");
        HRESULT parsed = S_OK;
        RunBounded("parse", [&] { parsed = parser->ParseFile(MakeHostString(name).Get()); });
        if (parsed == S_OK)
            return {};
        EXPECT_HR(E_FAIL, parsed);
        ComPtr<IQV_XMLSAXError> error;
        EXPECT_HR(S_OK, parser->GetError(error.Receive()));
        const XMLCh* text = nullptr;
        if (error)
            error->GetMessage(&text);
        return text ? WideString(text) : WideString(QV_TEXT("a failure without a message"));
    }

    // What is no regular file, by label: a folder, and (where the system has
    // them) a FIFO that no one writes.
    std::vector<std::pair<const char*, std::filesystem::path>> NonRegularFiles()
    {
        std::vector<std::pair<const char*, std::filesystem::path>> files;
        std::filesystem::create_directory(Folder() / "folder.xml");
        files.emplace_back("a folder", Folder() / "folder.xml");
#ifndef _WIN32
        const std::filesystem::path fifo = Folder() / "fifo.xml";
        EXPECT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
        files.emplace_back("a FIFO", fifo);
#endif
        return files;
    }
};

// 12 MB whose attribute values hold more characters than the budget's floor
// (ten million): only the budget of the file's own size lets it through.
TEST_F(LocalFileTest, ATwelveMegabyteFileLoadsAndParsesWithinTheBudgetOfItsSize)
{
    const std::string row = "<e v=\"" + std::string(114, 'x') + "\"/>\n";
    std::string text = "<r>\n";
    text.reserve(100'000 * row.size() + 10);
    for (int index = 0; index < 100'000; ++index)
        text += row;
    text += "</r>\n";
    ASSERT_GT(text.size(), std::size_t{12'000'000});
    const auto path = WriteFile("large.xml", text);

    bool tree = false;
    EXPECT_EQ(std::vector<WideString>{}, LoadProblems(path.string<WCHAR>(), &tree));
    EXPECT_TRUE(tree);
    EXPECT_U16_EQ(WideString(), ParseFailure(path.string<WCHAR>()));
}

TEST_F(LocalFileTest, AFileWhosePathHasTwoHundredCharactersLoadsAndParses)
{
    std::filesystem::path folder = Folder();
    while (folder.string<WCHAR>().size() < 187)
        folder /= "a-long-path-segment";
    std::filesystem::create_directories(folder);
    const auto path = folder / "document.xml";
    ASSERT_TRUE(qvx::test::WriteFileBytes(path, "<r><a>deep</a></r>"));
    const WideString name = path.string<WCHAR>();
    ASSERT_GE(name.size(), std::size_t{200});
    ASSERT_LT(name.size(), std::size_t{260});

    bool tree = false;
    EXPECT_EQ(std::vector<WideString>{}, LoadProblems(name, &tree));
    EXPECT_TRUE(tree);
    EXPECT_U16_EQ(WideString(), ParseFailure(name));
}

TEST_F(LocalFileTest, WhatIsNoRegularFileFailsTheLoadAndTheParseAtOnce)
{
    const WideString missing = (Folder() / "missing.xml").string<WCHAR>();
    const std::vector<WideString> missingProblems = LoadProblems(missing);
    ASSERT_EQ(1u, missingProblems.size());
    const WideString missingFailure = ParseFailure(missing);
    ASSERT_FALSE(missingFailure.empty());

    for (const auto& [label, path] : NonRegularFiles()) {
        for (const WideString& name : {path.string<WCHAR>(), Wide(FileUrl(path))}) {
            SCOPED_TRACE(std::string(label) + " named " + Utf8(name));
            bool tree = true;
            const std::vector<WideString> problems = LoadProblems(name, &tree);
            EXPECT_FALSE(tree);
            ASSERT_EQ(1u, problems.size());
            EXPECT_U16_EQ(MessageBeforeName(missingProblems[0]), MessageBeforeName(problems[0]));
        }
        // The SAX parser's file is always a name, never a URL.
        SCOPED_TRACE(label);
        const WideString failure = ParseFailure(path.string<WCHAR>());
        EXPECT_U16_EQ(MessageBeforeName(missingFailure), MessageBeforeName(failure));
    }
}

// Each way a document names another file, with the name standing for NAME.
struct Reference {
    const char* label;
    std::string text;
};
const Reference kReferences[] = {
    {"an external entity", "<!DOCTYPE r [<!ENTITY e SYSTEM \"NAME\">]><r>&e;</r>"},
    {"a parameter entity", "<!DOCTYPE r [<!ENTITY % p SYSTEM \"NAME\"> %p;]><r/>"},
    {"the DTD", "<!DOCTYPE r SYSTEM \"NAME\"><r/>"},
};

std::string Naming(const Reference& reference, const std::string& name)
{
    std::string text = reference.text;
    text.replace(text.find("NAME"), 4, name);
    return text;
}

TEST_F(LocalFileTest, EntitiesAndDTDsThatNameWhatIsNoRegularFileFailAtOnce)
{
    const auto files = NonRegularFiles();
    for (const Reference& reference : kReferences) {
        // A missing file says what every unreadable one must say.
        const auto missingDocument = WriteFile("missing-entity.xml", Naming(reference, "missing.ent"));
        const std::vector<WideString> missingProblems = LoadProblems(missingDocument.string<WCHAR>());
        ASSERT_EQ(1u, missingProblems.size()) << reference.label;
        const WideString missingFailure = ParseFailure(missingDocument.string<WCHAR>());

        for (const auto& [label, path] : files) {
            // By a name relative to the document, and by a file URL.
            for (const std::string& name : {path.filename().string(), FileUrl(path)}) {
                SCOPED_TRACE(std::string(reference.label) + " naming " + label + " as " + name);
                const auto document = WriteFile("entity.xml", Naming(reference, name));
                const std::vector<WideString> problems = LoadProblems(document.string<WCHAR>());
                ASSERT_EQ(1u, problems.size());
                EXPECT_U16_EQ(MessageBeforeName(missingProblems[0]), MessageBeforeName(problems[0]));
                EXPECT_U16_EQ(MessageBeforeName(missingFailure),
                              MessageBeforeName(ParseFailure(document.string<WCHAR>())));
            }
        }
    }
}

// The module reads local entities itself: each way of naming a regular file
// still reaches it, from a file and from memory (against the working folder's
// base, as Xerces resolves it there: here an absolute URL).
TEST_F(LocalFileTest, EntitiesAndDTDsThatNameRegularFilesAreRead)
{
    const auto entity = WriteFile("the entity.ent", "<a>from the entity</a>");
    const auto declarations = WriteFile("the declarations.dtd", "<!ENTITY e \"from the DTD\">");
    struct ReadReference {
        Reference reference;
        const std::filesystem::path& target;
    };
    const ReadReference references[] = {
        {{"an external entity", "<!DOCTYPE r [<!ENTITY e SYSTEM \"NAME\">]><r>&e;</r>"}, entity},
        {{"a parameter entity", "<!DOCTYPE r [<!ENTITY % p SYSTEM \"NAME\"> %p;]><r>&e;</r>"}, declarations},
        {{"the DTD", "<!DOCTYPE r SYSTEM \"NAME\"><r>&e;</r>"}, declarations},
    };
    for (const auto& [reference, target] : references) {
        for (const std::string& name : {target.filename().string(), FileUrl(target)}) {
            SCOPED_TRACE(std::string(reference.label) + " as " + name);
            const auto document = WriteFile("entity.xml", Naming(reference, name));
            bool tree = false;
            EXPECT_EQ(std::vector<WideString>{}, LoadProblems(document.string<WCHAR>(), &tree));
            EXPECT_TRUE(tree);
            EXPECT_U16_EQ(WideString(), ParseFailure(document.string<WCHAR>()));
            if (name.rfind("file:", 0) == 0) {
                EXPECT_EQ(std::vector<WideString>{}, LoadTextProblems(Wide(Naming(reference, name))));
            }
        }
    }
    // And a document named by its file URL.
    const auto document = WriteFile("by url.xml", "<r/>");
    bool tree = false;
    EXPECT_EQ(std::vector<WideString>{}, LoadProblems(Wide(FileUrl(document)), &tree));
    EXPECT_TRUE(tree);
}

}  // namespace
