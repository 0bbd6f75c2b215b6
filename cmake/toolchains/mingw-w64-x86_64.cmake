# Cross build for Windows x86-64 with Debian's MinGW-w64 (the posix-threads
# variant, for std::thread and std::mutex). The project's build then runs its
# programs under Wine as CTest's cross-compiling emulator (<build>/wine-run.sh,
# made from tools/windows/wine-run.sh.in).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QVX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QVX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QVX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QVX_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${QVX_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${QVX_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# QVX_WINDOWS_PREFIX: where tools/windows/build-dependencies.sh installed
# Xerces-C and GoogleTest for Windows.
set(CMAKE_FIND_ROOT_PATH /usr/${QVX_MINGW_TRIPLE} ${QVX_WINDOWS_PREFIX})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QVX_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The MinGW runtime DLLs (libstdc++-6, libgcc_s_seh-1, libwinpthread-1) are
# used as DLLs, found in QVX_MINGW_RUNTIME_DIRS; the programs run with those
# folders on the path (tools/windows/wine-run.sh.in); a host puts the DLLs
# beside the module. (A libstdc++ linked statically into a DLL deadlocks in
# its stream initialisation when the DLL is loaded at run time, and Xerces'
# headers make every later <pthread.h> import winpthread from its DLL.)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
  OUTPUT_VARIABLE QVX_MINGW_LIBSTDCXX OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(QVX_MINGW_GCC_DIR "${QVX_MINGW_LIBSTDCXX}" DIRECTORY)
set(QVX_MINGW_RUNTIME_DIRS "${QVX_MINGW_GCC_DIR}" /usr/${QVX_MINGW_TRIPLE}/lib)
# A DLL exports nothing of the static libraries it links.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,--exclude-libs,ALL")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${CMAKE_SHARED_LINKER_FLAGS_INIT}")
