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
