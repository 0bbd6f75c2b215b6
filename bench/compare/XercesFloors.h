// The floors the module is measured against: raw Xerces doing the same work
// without the module's wrappers, and the one thing of the wrappers' that no
// writer or walk can avoid (the node's user-data link) where the figure says
// so.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "core/ParserSecurity.h"
#include "qvcore/qvcore.h"
#include "qvxerces/QVXMLDocumentOptions.h"

namespace qvbench {

// The options word every document of the benchmark is loaded with: the
// default without validation (the inputs have no grammar to validate by, and
// with one missing both sides would report every element).
inline constexpr unsigned long kDocumentOptions = QVXML_OPT_DEFAULT & ~static_cast<unsigned long>(QVXML_OPT_VALIDATE);

// A Xerces DOM parser with the settings of the module's load: made with the
// memory manager of its own ParserSecurity, the security manager and budget
// set around each parse, validation, namespaces, entity-reference nodes and
// exit-on-fatal from kDocumentOptions.
class FloorParser {
public:
    FloorParser();
    ~FloorParser();
    FloorParser(const FloorParser&) = delete;
    FloorParser& operator=(const FloorParser&) = delete;

    // Parses the UTF-16LE text in place, as LoadDocumentFromMemory does.
    XERCES_CPP_NAMESPACE::DOMDocument* ParseUtf16(const std::u16string& text);
    XERCES_CPP_NAMESPACE::DOMDocument* Document() const;

private:
    ParserSecurity m_security;
    std::unique_ptr<XERCES_CPP_NAMESPACE::XercesDOMParser> m_parser;
};

// What a wrapper walk costs Xerces per node: the link looked up, set with a
// handler, and cleared when the wrapper goes, under a key that names the node.
// With stand-in set, an object of a wrapper's size is made and freed too.
class LinkProbe {
public:
    explicit LinkProbe(bool standInWrapper) : m_standInWrapper(standInWrapper) {}
    // The link looked up and, when the node has none, set: true when it was.
    bool Enter(XERCES_CPP_NAMESPACE::DOMNode* node);
    // The link Enter set cleared, as when the wrapper goes.
    void Leave(XERCES_CPP_NAMESPACE::DOMNode* node);
    // Enter and Leave at once, for a writer that holds no wrapper.
    void Visit(XERCES_CPP_NAMESPACE::DOMNode* node)
    {
        if (Enter(node))
            Leave(node);
    }

private:
    bool m_standInWrapper;
};

// Every node below the document, depth first, its name handed to the host
// factory as a host string (as GetNodeName does) and the link calls made:
// set when the walk reaches the node, cleared when it leaves it (after its
// subtree), as the wrappers' links are.
std::size_t FloorWalk(XERCES_CPP_NAMESPACE::DOMDocument& document);

enum class Layout { Compact, Indented };

// The text writer's output, byte for byte, written straight from the Xerces
// nodes to path in encoding, with a LinkProbe per node when probe is given.
// internalSubset, when given, stands for the document type's: the module
// writes the subset from its declarations as its load read them, a text that
// a raw parse does not keep.
void PlainWrite(const XERCES_CPP_NAMESPACE::DOMDocument& document, Layout layout, const std::filesystem::path& path,
                const char* encoding, LinkProbe* probe, const XMLCh* internalSubset = nullptr);

// Xerces' own serializer, for reference.
void SerializerWrite(XERCES_CPP_NAMESPACE::DOMDocument& document, const std::filesystem::path& path);

// A raw Xerces SAX parse of the file with an empty handler and the settings
// the module's SAX parser starts with.
void RawSaxParse(const std::filesystem::path& file);

// The same parse with a handler that makes the host calls the default import
// makes, on the same host: each text and each empty element a record (a pool
// block appended to a list), a text copied into a pool block that doubles as
// it grows, each whitespace chunk copied into the pool and freed when the
// next comes. Records is how many it made; the destructor frees them, as the
// module's handler does when it goes.
class HostCallsSax {
public:
    HostCallsSax();
    ~HostCallsSax();
    HostCallsSax(const HostCallsSax&) = delete;
    HostCallsSax& operator=(const HostCallsSax&) = delete;

    void Parse(const std::filesystem::path& file);
    std::size_t Records() const noexcept { return m_records; }

private:
    QVCORE_POOL m_pool = nullptr;
    QVCORE_LIST m_list = nullptr;
    std::size_t m_records = 0;
};

}  // namespace qvbench
