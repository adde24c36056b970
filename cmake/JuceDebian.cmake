# Debian's JUCE 7.0.5: modules from juce-modules-source, codecs and image libraries from the system.
find_package (JUCE 7.0.5 EXACT CONFIG REQUIRED)   # its version file accepts only an exact match
if (T318_ENGINE_ONLY)
    # The engine reads and writes no audio files: JUCE's FLAC and Ogg Vorbis codecs are left out, and
    # juce_core's zlib is the only system library (this is what a cross build for aarch64 installs).
    find_package (ZLIB REQUIRED)
    add_library (t318_juce_system INTERFACE)
    target_link_libraries (t318_juce_system INTERFACE ZLIB::ZLIB)
    target_compile_definitions (t318_juce_system INTERFACE JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0)
else()
    find_package (PkgConfig REQUIRED)
    pkg_check_modules (JUCE_SYS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg libpng libjpeg zlib)
    add_library (t318_juce_system INTERFACE)
    target_link_libraries (t318_juce_system INTERFACE PkgConfig::JUCE_SYS)
endif()

# Our own warnings, kept off the JUCE module sources (they compile inside the same targets).
set (T318_WARNING_FLAGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wreorder -Wsign-compare
    -Wunused-parameter -Wzero-as-null-pointer-constant -Wcast-align -Wno-ignored-qualifiers
    -Wno-psabi)   # the AVX2 kernels pass 32-byte vectors only between inlined functions
add_library (t318_warnings INTERFACE)
target_compile_options (t318_warnings INTERFACE ${T318_WARNING_FLAGS})
