# Cross build for aarch64 with Debian's g++-aarch64-linux-gnu; ctest runs the
# test programs (and the tests run the program) under qemu-aarch64-static.
#
#   cmake -S . -B build-arm -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
#
# Libraries for the target come from Debian's multiarch packages (":arm64").
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

find_program(QUORVAN_QEMU_AARCH64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORVAN_QEMU_AARCH64} -L /usr/aarch64-linux-gnu)

# pkg-config answers for the target's libraries only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# Linked statically: under qemu-user a dynamically linked program that forks
# and execs (as the tests that run the program do) hangs in the child.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(PNG_LIBRARY_RELEASE /usr/lib/aarch64-linux-gnu/libpng16.a CACHE FILEPATH "")
set(ZLIB_LIBRARY_RELEASE /usr/lib/aarch64-linux-gnu/libz.a CACHE FILEPATH "")
