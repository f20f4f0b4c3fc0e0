# libarchive, for reading the archives cars come in (src/install/), as the target
# tarvik_libarchive.
#
# Linux: Debian's libarchive-dev, its headers at build time and the library loaded at run
# time (TARVIK_LIBARCHIVE_SONAME). Windows: the same version cross-built from Debian's source
# package, linked statically, with zlib from libz-mingw-w64-dev, and liblzma and libbz2
# cross-built from Debian's xz-utils and bzip2 sources, so that zip, 7z, rar and tar with
# gzip, xz or bzip2 read the same on both. The sources are fetched once per build folder
# (scripts/debian-source.sh, pinned versions, checked by apt) and the libraries built once,
# with only what those formats need.
add_library(tarvik_libarchive INTERFACE)

if(NOT CMAKE_CROSSCOMPILING)
  find_package(LibArchive REQUIRED)
  # The programs load it by this name when the first archive is opened (src/install/); the
  # tests and tools that write archives link it through tarvik_libarchive.
  set(TARVIK_LIBARCHIVE_SONAME libarchive.so.13)
  tarvik_check_soname(${LibArchive_LIBRARIES} ${TARVIK_LIBARCHIVE_SONAME})
  target_link_libraries(tarvik_libarchive INTERFACE LibArchive::LibArchive)
  return()
endif()

set(TARVIK_DEBIAN_SOURCES
  libarchive=3.6.2-1+deb12u5
  xz-utils=5.4.1-1+deb12u2
  bzip2=1.0.8-5)
set(sources ${CMAKE_BINARY_DIR}/debian-sources)
execute_process(
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/debian-source.sh ${sources} ${TARVIK_DEBIAN_SOURCES}
  RESULT_VARIABLE fetched)
if(NOT fetched EQUAL 0)
  message(FATAL_ERROR "Could not fetch the Debian sources of libarchive, xz-utils and bzip2 (above)")
endif()

include(ExternalProject)
set(prefix ${CMAKE_BINARY_DIR}/third-party)
set(cross_args
  -G Ninja
  -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX=${prefix}
  -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
  -DCMAKE_C_FLAGS=-w)
if(CMAKE_C_COMPILER_LAUNCHER)
  list(APPEND cross_args -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER})
endif()

ExternalProject_Add(tarvik_bzip2
  SOURCE_DIR ${sources}/bzip2
  BINARY_DIR ${prefix}/build/bzip2
  PATCH_COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/cmake/third-party/bzip2/CMakeLists.txt <SOURCE_DIR>/
  CMAKE_ARGS ${cross_args}
  BUILD_BYPRODUCTS ${prefix}/lib/libbz2.a
  UPDATE_DISCONNECTED ON)

# liblzma only: xz's programs and tests are not built.
ExternalProject_Add(tarvik_lzma
  SOURCE_DIR ${sources}/xz-utils
  BINARY_DIR ${prefix}/build/xz
  CMAKE_ARGS ${cross_args} -DBUILD_TESTING=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target liblzma
  INSTALL_COMMAND ${CMAKE_COMMAND} -E make_directory ${prefix}/include ${prefix}/lib
    COMMAND ${CMAKE_COMMAND} -E copy_directory <SOURCE_DIR>/src/liblzma/api ${prefix}/include
    COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/liblzma.a ${prefix}/lib/liblzma.a
  BUILD_BYPRODUCTS ${prefix}/lib/liblzma.a)

set(mingw_root /usr/${TARVIK_MINGW_TRIPLET})
ExternalProject_Add(tarvik_archive_build
  SOURCE_DIR ${sources}/libarchive
  BINARY_DIR ${prefix}/build/libarchive
  DEPENDS tarvik_bzip2 tarvik_lzma
  CMAKE_ARGS ${cross_args}
    "-DCMAKE_C_FLAGS=-w -DLZMA_API_STATIC"
    -DENABLE_TAR=OFF -DENABLE_CPIO=OFF -DENABLE_CAT=OFF -DENABLE_TEST=OFF
    -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_NETTLE=OFF -DENABLE_CNG=OFF
    -DENABLE_LIBB2=OFF -DENABLE_LZ4=OFF -DENABLE_LZO=OFF -DENABLE_ZSTD=OFF
    -DENABLE_LIBXML2=OFF -DENABLE_EXPAT=OFF -DENABLE_PCREPOSIX=OFF -DENABLE_LIBGCC=OFF
    -DENABLE_XATTR=OFF -DENABLE_ACL=OFF -DENABLE_ICONV=OFF -DENABLE_WERROR=OFF -DPOSIX_REGEX_LIB=NONE
    -DENABLE_ZLIB=ON -DENABLE_LZMA=ON -DENABLE_BZip2=ON
    -DZLIB_INCLUDE_DIR=${mingw_root}/include -DZLIB_LIBRARY=${mingw_root}/lib/libz.a
    # Its one check that runs a program, answered here: Debian's MinGW zlib is a plain cdecl build.
    -DZLIB_WINAPI=0 -DZLIB_WINAPI_WITH_LIB=${mingw_root}/lib/libz.a
    -DLIBLZMA_INCLUDE_DIR=${prefix}/include -DLIBLZMA_LIBRARY=${prefix}/lib/liblzma.a
    -DBZIP2_INCLUDE_DIR=${prefix}/include -DBZIP2_LIBRARIES=${prefix}/lib/libbz2.a
    -DBZIP2_LIBRARY_RELEASE=${prefix}/lib/libbz2.a
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target archive_static
  INSTALL_COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/libarchive/libarchive_static.a ${prefix}/lib/libarchive.a
    COMMAND ${CMAKE_COMMAND} -E copy <SOURCE_DIR>/libarchive/archive.h <SOURCE_DIR>/libarchive/archive_entry.h ${prefix}/include
  BUILD_BYPRODUCTS ${prefix}/lib/libarchive.a)

file(MAKE_DIRECTORY ${prefix}/include)
add_dependencies(tarvik_libarchive tarvik_archive_build)
target_include_directories(tarvik_libarchive SYSTEM INTERFACE ${prefix}/include)
target_compile_definitions(tarvik_libarchive INTERFACE LIBARCHIVE_STATIC LZMA_API_STATIC)
target_link_libraries(tarvik_libarchive INTERFACE
  ${prefix}/lib/libarchive.a ${prefix}/lib/liblzma.a ${prefix}/lib/libbz2.a ${mingw_root}/lib/libz.a bcrypt advapi32)
