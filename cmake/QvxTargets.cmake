# qvx_configure_target(<target>): the project's warnings, applied per target;
# errors with QVX_WARNINGS_AS_ERRORS.
function(qvx_configure_target target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Woverloaded-virtual -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough)
  if(WIN32)
    # The system's IUnknown has a public non-virtual destructor, as every COM
    # interface has; the module's interfaces keep theirs protected.
    target_compile_options(${target} PRIVATE -Wno-non-virtual-dtor)
    # MinGW-w64's runtime declares the POSIX reentrant time functions
    # (localtime_r) only when asked.
    target_compile_definitions(${target} PRIVATE _POSIX_THREAD_SAFE_FUNCTIONS=200112L)
  endif()
  if(QVX_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  qvx_harden(${target})
endfunction()

# qvx_harden(<target>): Debian's hardening (dpkg-buildflags with
# hardening=+all) on the Linux builds: a parser runs inside the host's process.
# Fortified calls need optimisation, so not in a Debug build; the sanitizer
# and fuzz builds check more than the fortified calls and are left as they
# are. On Windows MinGW's stack protector would bring a DLL of its own
# (libssp), which a host does not ship.
function(qvx_harden target)
  if(WIN32 OR QVX_SANITIZE OR QVX_TSAN OR QVX_FUZZ)
    return()
  endif()
  # -U first: a packaging build's own flags may already define it.
  target_compile_options(${target} PRIVATE
    $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>
    -fstack-protector-strong -fstack-clash-protection)
  get_target_property(type ${target} TYPE)
  if(type MATCHES "^(SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
    target_link_options(${target} PRIVATE -Wl,-z,relro -Wl,-z,now)
  endif()
endfunction()

# qvx_split_debug_information(<target>): after each link the target's debug
# information goes to <file>.debug beside it, and the file itself is stripped,
# keeping only a link to that file (.gnu_debuglink) for a debugger.
function(qvx_split_debug_information target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_OBJCOPY}" --only-keep-debug "$<TARGET_FILE_NAME:${target}>" "$<TARGET_FILE_NAME:${target}>.debug"
    COMMAND "${CMAKE_STRIP}" --strip-all "$<TARGET_FILE_NAME:${target}>"
    COMMAND "${CMAKE_OBJCOPY}" "--add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug" "$<TARGET_FILE_NAME:${target}>"
    WORKING_DIRECTORY "$<TARGET_FILE_DIR:${target}>"
    VERBATIM)
endfunction()

# qvx_hide_symbols(<target>): a shared library that exports only what it marks
# with default visibility.
function(qvx_hide_symbols target)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  # Unique symbols would keep the library from ever being unloaded; only GCC
  # makes them (clang, for the fuzz build, neither does nor knows the flag).
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
endfunction()

# qvx_add_wine_run(<name> <target> <filter> <environment>): under Wine only,
# the tests of <target> that <filter> picks, run once more in a setting of
# their own (a system code page, a file-size limit: see wine-run.sh). Each is
# there to run in that setting, so one that skips fails the run.
function(qvx_add_wine_run name target filter environment)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${target} --gtest_filter=${filter})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${environment}" FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\]" TIMEOUT 120)
endfunction()
