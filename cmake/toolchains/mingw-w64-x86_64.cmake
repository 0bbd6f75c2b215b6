# Cross build for Windows x86-64 with Debian's MinGW-w64 (the posix-threads
# variant, for std::thread and std::mutex). Programs run under Wine through
# CTest's emulator when tools/windows/wine-run.sh is given as
# CMAKE_CROSSCOMPILING_EMULATOR.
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

# libstdc++ and libgcc linked in; winpthread stays a DLL
# (libwinpthread-1.dll, from QVX_MINGW_RUNTIME_DIR, which must sit beside the
# programs or on the path), since Xerces' headers make every later
# <pthread.h> declare its functions as imported from it. A DLL exports
# nothing of the static runtime.
set(QVX_MINGW_RUNTIME_DIR /usr/${QVX_MINGW_TRIPLE}/lib)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -Wl,--exclude-libs,ALL")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${CMAKE_SHARED_LINKER_FLAGS_INIT}")
