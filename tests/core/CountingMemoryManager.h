// Puts a counting memory manager in front of Xerces' default one for the
// lifetime of the object, so tests can see what comes from Xerces' memory
// manager. Blocks taken while it is installed must be given back while it is
// installed (it forwards to the manager it replaced).
#pragma once

#include <cstddef>

#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/util/PlatformUtils.hpp>

class CountingMemoryManager : public XERCES_CPP_NAMESPACE::MemoryManager {
public:
    CountingMemoryManager() : m_replaced(XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager)
    {
        XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager = this;
    }
    ~CountingMemoryManager() override { XERCES_CPP_NAMESPACE::XMLPlatformUtils::fgMemoryManager = m_replaced; }

    CountingMemoryManager(const CountingMemoryManager&) = delete;
    CountingMemoryManager& operator=(const CountingMemoryManager&) = delete;

    XERCES_CPP_NAMESPACE::MemoryManager* getExceptionMemoryManager() override { return m_replaced; }
    void* allocate(XMLSize_t size) override
    {
        ++allocations;
        lastSize = size;
        return m_replaced->allocate(size);
    }
    void deallocate(void* block) override
    {
        if (block != nullptr)
            ++deallocations;
        m_replaced->deallocate(block);
    }

    std::size_t Live() const { return allocations - deallocations; }

    std::size_t allocations = 0;
    std::size_t deallocations = 0;
    std::size_t lastSize = 0;

private:
    XERCES_CPP_NAMESPACE::MemoryManager* m_replaced;
};
