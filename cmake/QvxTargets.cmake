# qvx_configure_target(<target>): the project's warnings, applied per target;
# errors with QVX_WARNINGS_AS_ERRORS.
function(qvx_configure_target target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Woverloaded-virtual -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough)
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
