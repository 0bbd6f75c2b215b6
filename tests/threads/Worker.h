// One thread's share of the concurrent work: documents, node lists, attribute
// maps, SAX parsers, encoded files and trace logs of its own, driven through
// the loaded module as a host drives them. Each step writes what it produced
// (the bytes saved, the tree walked, the records imported) to the round's
// transcript, and every result other than the one the step expects to its
// problems, so that a round run beside other threads can be held against the
// same round run alone.
//
//   Worker worker(module.Exports(), 3, Folder());
//   const Transcript alone = worker.RunRound();
//   ... on a thread of its own: EXPECT_EQ(alone.steps, worker.RunRound().steps);
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "ModuleLibrary.h"
#include "qvxerces/ComPtr.h"
#include "qvxerces/IQV_XMLDOMDocument.h"
#include "qvxerces/IQV_XMLSAXParser.h"

namespace qvx::test {

// What one step produced, as bytes (UTF-8 for texts).
struct Step {
    std::string name;
    std::string outcome;

    bool operator==(const Step&) const = default;
};
void PrintTo(const Step& step, std::ostream* out);

struct Transcript {
    std::vector<Step> steps;
    // One line per result that was not the one expected.
    std::vector<std::string> problems;
};

class Worker {
public:
    // The worker's inputs carry its index, so that output crossing from one
    // worker to another shows; its files go to a folder of its own under
    // folder, made here, with the data file its SAX parse reads.
    Worker(const ModuleExports& module, int index, const std::filesystem::path& folder);

    // Every scenario once, in a fixed order; nothing made in a round outlives
    // it.
    Transcript RunRound() const;

private:
    // The scenarios of a round.
    void DocumentWork(Transcript& transcript) const;
    void ImplementationWork(Transcript& transcript) const;
    void CollectParseErrors(Transcript& transcript) const;
    void SaxWork(Transcript& transcript) const;
    void EncodedWrites(Transcript& transcript) const;
    void TraceLog(Transcript& transcript) const;
    void EncodingQueries(Transcript& transcript) const;

    // Their parts.
    ComPtr<IQV_XMLDOMDocument> LoadedFromMemory(Transcript& transcript) const;
    void EditAndSave(Transcript& transcript, IQV_XMLDOMDocument* document) const;
    void LoadFromFileAndSave(Transcript& transcript) const;
    void ImportNodes(Transcript& transcript, IQV_XMLDOMDocument* source) const;
    void DefaultImport(Transcript& transcript, IQV_XMLSAXParser* parser, IQV_XMLTrace* trace) const;
    void TemplateImport(Transcript& transcript, IQV_XMLSAXParser* parser, IQV_XMLTrace* trace) const;
    void FailedParse(Transcript& transcript, IQV_XMLSAXParser* parser) const;

    std::filesystem::path File(const char* name) const { return m_folder / name; }

    const ModuleExports& m_module;
    const std::size_t m_index;
    const WideString m_tag;  // "w3"
    const std::filesystem::path m_folder;
    const WideString m_documentText;
    const WideString m_dataText;
    const WideString m_templateText;
};

}  // namespace qvx::test
