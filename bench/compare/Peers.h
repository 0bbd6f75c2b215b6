// libxml2 and pugixml on the same inputs, for reference: a load of the same
// UTF-16LE text, a walk that reads every node's name, and a compact save.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace qvbench {

class Libxml2Document {
public:
    explicit Libxml2Document(const std::u16string& text);
    ~Libxml2Document();
    Libxml2Document(const Libxml2Document&) = delete;
    Libxml2Document& operator=(const Libxml2Document&) = delete;

    std::size_t Walk() const;
    void Save(const std::filesystem::path& path) const;

private:
    void* m_document;
};

class PugixmlDocument {
public:
    explicit PugixmlDocument(const std::u16string& text);
    ~PugixmlDocument();
    PugixmlDocument(const PugixmlDocument&) = delete;
    PugixmlDocument& operator=(const PugixmlDocument&) = delete;

    std::size_t Walk() const;
    void Save(const std::filesystem::path& path) const;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

}  // namespace qvbench
