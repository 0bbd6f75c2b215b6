/*
 * Wraps libxml2 and pugixml behind the same three steps: parse in the constructor, walk, save. A
 * parse that fails ends the process with code 2, so Walk and Save can rely on a document being
 * there.
 */
#include "Peers.h"

#include <cstdio>
#include <cstdlib>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <pugixml.hpp>

#include <benchmark/benchmark.h>

namespace qvbench {

namespace {

// The class keeps a void pointer, so its header needs nothing from libxml2.
xmlDocPtr AsDocument(void* document) { return static_cast<xmlDocPtr>(document); }

// Follows the child links alone; libxml2 keeps attributes in a separate list, so they are not
// counted.
std::size_t WalkLibxml2(xmlNodePtr node)
{
    std::size_t count = 0;
    for (xmlNodePtr child = node->children; child; child = child->next) {
        benchmark::DoNotOptimize(child->name);
        count += 1 + WalkLibxml2(child);
    }
    return count;
}

std::size_t WalkPugixml(const pugi::xml_node& node)
{
    std::size_t count = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        benchmark::DoNotOptimize(child.name());
        count += 1 + WalkPugixml(child);
    }
    return count;
}

}  // namespace

// The length is in bytes and passed as an int, so a text must stay below 2^30 units.
// XML_PARSE_HUGE lifts the parser's built-in size limits, and XML_PARSE_NOENT replaces entity
// references by their content.
Libxml2Document::Libxml2Document(const std::u16string& text)
    : m_document(xmlReadMemory(reinterpret_cast<const char*>(text.data()), static_cast<int>(text.size() * 2), nullptr,
                               "UTF-16LE", XML_PARSE_NOENT | XML_PARSE_HUGE | XML_PARSE_NONET))
{
    if (!m_document) {
        std::fprintf(stderr, "qvx_compare: libxml2 could not parse the input\n");
        std::exit(2);
    }
}

Libxml2Document::~Libxml2Document() { xmlFreeDoc(AsDocument(m_document)); }

std::size_t Libxml2Document::Walk() const { return WalkLibxml2(reinterpret_cast<xmlNodePtr>(AsDocument(m_document))); }

void Libxml2Document::Save(const std::filesystem::path& path) const
{
    // The final 0 turns formatting off, so no indentation is added.
    xmlSaveFormatFileEnc(path.c_str(), AsDocument(m_document), "UTF-8", 0);
}

// Defined here to keep pugixml out of the header.
struct PugixmlDocument::Parts {
    pugi::xml_document document;
};

PugixmlDocument::PugixmlDocument(const std::u16string& text) : m_parts(std::make_unique<Parts>())
{
    // Whitespace-only text kept too (parse_ws_pcdata), so that it builds the
    // nodes the others build.
    const auto result =
        m_parts->document.load_buffer(text.data(), text.size() * 2,
                                      pugi::parse_default | pugi::parse_declaration | pugi::parse_pi |
                                          pugi::parse_comments | pugi::parse_doctype | pugi::parse_ws_pcdata,
                                      pugi::encoding_utf16_le);
    if (!result) {
        std::fprintf(stderr, "qvx_compare: pugixml could not parse the input: %s\n", result.description());
        std::exit(2);
    }
}

// Defaulted here and not in the class, because unique_ptr needs the complete Parts to delete it.
PugixmlDocument::~PugixmlDocument() = default;

std::size_t PugixmlDocument::Walk() const { return WalkPugixml(m_parts->document); }

void PugixmlDocument::Save(const std::filesystem::path& path) const
{
    m_parts->document.save_file(path.c_str(), "", pugi::format_raw, pugi::encoding_utf8);
}

}  // namespace qvbench
