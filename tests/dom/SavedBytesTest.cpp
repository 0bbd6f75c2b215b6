// The bytes of every save kept as they were: each document of the W3C XML
// conformance suite (shared/corpora/xmlconf) and a set of small inline
// documents, loaded with entity references expanded and kept as nodes, then
// saved under each save option (and the two escape options together),
// compact and indented. Each document's saves, their results and all their
// bytes, fold into one digest, which must equal the digest that the writer
// gave when the digests in data/saved-bytes.digests were taken.
//
// A digest per document, not the saved texts: the suite's saves come to
// hundreds of megabytes. A changed digest names the document; saving it with
// the writer of the commit that took the digests shows the difference.
//
// To take the digests again, after a change that is meant to change bytes:
//   QVX_SAVED_BYTES_DIGESTS=tests/dom/data/saved-bytes.digests dom_tests --gtest_filter='SavedBytes.*'
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ConformanceCorpus.h"
#include "DocumentTest.h"
#include "Files.h"
#include "TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace qvx::test::corpus;

// FNV-1a, 64 bits: enough to tell one output from another, and the same on
// every platform.
class Digest {
public:
    void Add(std::string_view bytes)
    {
        for (const char byte : bytes) {
            m_value ^= static_cast<unsigned char>(byte);
            m_value *= 0x100000001B3ull;
        }
    }
    // A part and its length, so that no two sequences of parts fold alike.
    void AddPart(std::string_view bytes)
    {
        Add(std::to_string(bytes.size()) + ":");
        Add(bytes);
    }
    std::string Hex() const
    {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(m_value));
        return text;
    }

private:
    std::uint64_t m_value = 0xCBF29CE484222325ull;
};

// The loads: entity references expanded, and kept as nodes.
constexpr ULONG kLoadOptions[] = {QVXML_OPT_DEFAULT, QVXML_OPT_DEFAULT & ~QVXML_OPT_EXPANDENTITYREFS};

// The save bits, each alone, and the pair where one decides over the other.
constexpr ULONG kSaveBits[] = {0,
                               QVXML_OPT_ENDTAGEMPTY,
                               QVXML_OPT_CHARESCAPES,
                               QVXML_OPT_NOESCAPES,
                               QVXML_OPT_NOESCAPES | QVXML_OPT_CHARESCAPES,
                               QVXML_OPT_NOINDENT};

// Small documents with what the corpus has little of: mixed content, empty
// texts, br and input, references in content, every kind of document type.
struct InlineDocument {
    const char* name;
    const char* text;
};
const InlineDocument kInlineDocuments[] = {
    {"records",
     "<?xml version='1.0'?><records><record id='1' kind='a&amp;b'><name>one</name><value>1</value></record>"
     "<record id='2'><name/><value>2 &lt; 3</value></record></records>"},
    {"mixed", "<r><p>Hello <b>bold</b> world</p><p> <i>x</i> </p>\n<q>a\nb<c/></q></r>"},
    {"empty elements", "<r><a/><br/><BR/><input/><Input/><e></e></r>"},
    {"escapes", "<r a='&lt;&amp;&gt;&quot;&apos;&#9;&#10;&#13;'>&lt;&amp;&gt;&quot;&apos;&#13;<s>]]&gt;</s></r>"},
    {"markup",
     "<!DOCTYPE r [<!ENTITY e 'expanded'><!ENTITY f '<g>in</g>'>]><!--top--><?pi data?>"
     "<r><!--c--><?go?><![CDATA[<x>]]]]><![CDATA[>]]>&e;<t>&f;</t>&e;&e;</r><!--end-->"},
    {"system id", "<!DOCTYPE root SYSTEM 'r.dtd'><root/>"},
    {"public and system id", "<!DOCTYPE root PUBLIC 'p' \"q'.dtd\"><root/>"},
    {"internal subset",
     "<?xml version='1.0' encoding='ISO-8859-1' standalone='yes'?>"
     "<!DOCTYPE root [<!ELEMENT root (#PCDATA|a)*><!ATTLIST root x CDATA 'd'><!ELEMENT a EMPTY>]>"
     "<root>\xE9<a/></root>"},
    {"version 1.1", "<?xml version='1.1'?><r a='&#x85;'>&#x2028;&#x1;</r>"},
};

class SavedBytes : public qvx::test::DocumentTest {
protected:
    // The digest of every save of the document in file, or of its failed
    // loads.
    std::string DigestOf(const fs::path& file)
    {
        Digest digest;
        for (const ULONG loadOptions : kLoadOptions) {
            const auto loaded = NewDocument();
            loaded->SetDOMOptions(loadOptions);
            if (FAILED(loaded->LoadDocument(Text(file.string<WCHAR>()).Get()))) {
                digest.AddPart("not loaded");
                continue;
            }
            for (const ULONG bits : kSaveBits) {
                loaded->SetDOMOptions(loadOptions | bits);
                for (const ULONG indent : {0u, 1u}) {
                    const HRESULT result = loaded->SaveDocument(Text(saved.string<WCHAR>()).Get(), nullptr, indent);
                    digest.AddPart(std::to_string(static_cast<std::uint32_t>(result)));
                    digest.AddPart(qvx::test::ReadFileBytes(saved).value_or("(no file)"));
                    fs::remove(saved);
                }
            }
        }
        return digest.Hex();
    }

    // Every document's digest, by its name: the corpus's by their paths in
    // the suite, the inline ones by their names.
    std::map<std::string, std::string> Digests()
    {
        std::map<std::string, std::string> digests;
        // The DTDs that the inline documents name.
        for (const char* const dtd : {"r.dtd", "q'.dtd"})
            EXPECT_TRUE(qvx::test::WriteFileBytes(folder.Path() / dtd, "<!ELEMENT root EMPTY>"));
        for (const InlineDocument& each : kInlineDocuments) {
            const fs::path file = folder.Path() / "inline.xml";
            EXPECT_TRUE(qvx::test::WriteFileBytes(file, each.text));
            digests[std::string("inline: ") + each.name] = DigestOf(file);
        }
        const fs::path corpus = CorpusFolder();
        if (!fs::exists(corpus / "xmlconf.xml"))
            return digests;
        for (const CorpusTest& test : ReadCatalog(corpus / "xmlconf.xml")) {
            if (fs::exists(test.file))
                digests[fs::relative(test.file, corpus).generic_string()] = DigestOf(test.file);
        }
        return digests;
    }

    static fs::path DigestsFile()
    {
        return fs::path(QVX_SOURCE_DIR) / "tests" / "dom" / "data" / "saved-bytes.digests";
    }

    static std::map<std::string, std::string> ReadDigests(const fs::path& file)
    {
        std::map<std::string, std::string> digests;
        std::ifstream in(file, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const std::size_t blank = line.rfind(' ');
            if (line.empty() || line[0] == '#' || blank == std::string::npos)
                continue;
            digests[line.substr(0, blank)] = line.substr(blank + 1);
        }
        return digests;
    }

    qvx::test::TemporaryFolder folder;
    const fs::path saved = folder.Path() / "saved.xml";
};

TEST_F(SavedBytes, EverySaveWritesTheBytesItWroteWhenTheDigestsWereTaken)
{
    QVX_SKIP_ON_WINDOWS(
        "the digests were taken with the transcoders of Linux's Xerces and ICU; Xerces' Windows "
        "transcoder knows other encodings");
    const std::map<std::string, std::string> now = Digests();
    if (const char* const out = std::getenv("QVX_SAVED_BYTES_DIGESTS")) {
        std::ofstream file(out, std::ios::binary);
        file << "# Each document's saves (see tests/dom/SavedBytesTest.cpp): its name, then their digest.\n";
        for (const auto& [name, digest] : now)
            file << name << ' ' << digest << '\n';
        GTEST_SKIP() << "digests written to " << out;
    }
    const std::map<std::string, std::string> taken = ReadDigests(DigestsFile());
    ASSERT_FALSE(taken.empty()) << "no digests in " << DigestsFile();
    int compared = 0;
    for (const auto& [name, digest] : now) {
        const auto found = taken.find(name);
        if (found == taken.end()) {
            ADD_FAILURE() << name << ": no digest was taken";
            continue;
        }
        EXPECT_EQ(found->second, digest) << name << ": the saves write other bytes or give other results";
        ++compared;
    }
    const bool withCorpus = fs::exists(CorpusFolder() / "xmlconf.xml");
    if (withCorpus) {
        EXPECT_EQ(taken.size(), now.size()) << "documents of the digests that the corpus no longer has";
    }
    std::printf("%d documents saved as when the digests were taken%s\n", compared,
                withCorpus ? "" : " (no conformance corpus: the inline documents only)");
}

}  // namespace
