# Cross-builds the Windows program with Debian's MinGW-w64, the POSIX-threads
# flavour (C++ threads and GoogleTest need it). The including toolchain file
# sets TESS_MINGW_ARCH. Programs built here run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${TESS_MINGW_ARCH})
set(CMAKE_C_COMPILER ${TESS_MINGW_ARCH}-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESS_MINGW_ARCH}-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER ${TESS_MINGW_ARCH}-w64-mingw32-windres)
set(CMAKE_OBJCOPY ${TESS_MINGW_ARCH}-w64-mingw32-objcopy)
set(CMAKE_STRIP ${TESS_MINGW_ARCH}-w64-mingw32-strip)
set(CMAKE_FIND_ROOT_PATH /usr/${TESS_MINGW_ARCH}-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
