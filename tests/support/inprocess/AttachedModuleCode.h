// The module's code, linked into an in-process test program, attached as the
// loader would attach the module: its own module handle with the string table,
// then DllMain's process attach (Xerces started, locale set); detached in
// reverse. Through qvx_test_inprocess every such program holds one attachment,
// on code page 1252, from before its first test to after its last.
#pragma once

#include <optional>

#include "qvplatform/platform.h"

class AttachedModuleCode {
public:
    // codePage: the ANSI code page to attach with (QVX_ANSI_CODEPAGE); none
    // keeps the environment's setting.
    explicit AttachedModuleCode(std::optional<UINT> codePage = std::nullopt);
    ~AttachedModuleCode();

    AttachedModuleCode(const AttachedModuleCode&) = delete;
    AttachedModuleCode& operator=(const AttachedModuleCode&) = delete;

    HMODULE Handle() const noexcept { return m_module; }

private:
    HMODULE m_module = nullptr;
};

// For the tests that need another ANSI code page: detaches the module code
// attached for the whole program, attaches it on codePage, and restores the
// program's attachment when it goes.
class ModuleCodeOnCodePage {
public:
    explicit ModuleCodeOnCodePage(UINT codePage);
    ~ModuleCodeOnCodePage();

    ModuleCodeOnCodePage(const ModuleCodeOnCodePage&) = delete;
    ModuleCodeOnCodePage& operator=(const ModuleCodeOnCodePage&) = delete;

private:
    std::optional<AttachedModuleCode> m_attached;
};
