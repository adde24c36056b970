# The engine library and the JUCE modules beneath it.
#
# JUCE's module targets are INTERFACE libraries that add their module's .cpp to every target linking
# them, directly or through another module. The modules the engine needs are therefore compiled once,
# here, and taken out of the module targets: the plug-in, the tests and the hosts get their object code
# from t318_juce_base, built with the one configuration below.

# The JUCE configuration every target that compiles JUCE code shares.
add_library (t318_juce_config INTERFACE)
target_compile_definitions (t318_juce_config INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    # The engine runs its stages with flush-to-zero and denormals-are-zero set. JUCE's own guard against
    # denormals, which in Intel builds only sets the core's IIR oversampler states below 1e-8 to zero at
    # the end of every block, would make the sound depend on the host's block size and on the
    # architecture, by up to 1e-8 after every transient.
    JUCE_DSP_ENABLE_SNAP_TO_ZERO=0)

# juce_audio_formats only because juce_dsp.h names it a dependency and includes its header (the dsp
# module's convolution reads impulse responses from audio files); the engine reads and writes none.
set (T318_ENGINE_JUCE_MODULES juce_core juce_audio_basics juce_audio_formats juce_dsp)
add_library (t318_juce_base STATIC)
foreach (module IN LISTS T318_ENGINE_JUCE_MODULES)
    get_target_property (module_sources ${module} INTERFACE_SOURCES)
    if (NOT module_sources)
        message (FATAL_ERROR "T318Engine: ${module} has no module sources to compile")
    endif()
    target_sources (t318_juce_base PRIVATE ${module_sources})
    set (T318_${module}_SOURCES "${module_sources}")   # for build tools that compile their own copy
    set_target_properties (${module} PROPERTIES INTERFACE_SOURCES "")
endforeach()
# JUCE's oversamplers and filters round every product and sum, as on x86-64, whose baseline has no fused
# multiply-add: where there is one (aarch64) contraction would move their output by an ulp away from the
# input stage's oversampler, which is built to match them to the bit.
set_source_files_properties (${T318_juce_dsp_SOURCES} PROPERTIES COMPILE_OPTIONS -ffp-contract=off)
target_link_libraries (t318_juce_base
    PUBLIC
        juce::juce_dsp
        t318_juce_config
        juce::juce_recommended_config_flags
        t318_juce_system)

# Hidden like the plug-in's own code (juce_add_plugin hides it): a plug-in binary exports only its entry
# points. Exported, JUCE's inline statics (var's type descriptors among them) are unique process-wide, so
# a second JUCE plug-in in the same host process, such as this one in its other format, would run the
# first one's code on its own strings and crash.
set_target_properties (t318_juce_base PROPERTIES C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN TRUE)

add_library (t318_engine STATIC ${T318_ENGINE_SOURCES})
set_target_properties (t318_engine PROPERTIES C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN TRUE)
target_include_directories (t318_engine PUBLIC "${T318_ROOT_engine}")
target_link_libraries (t318_engine PUBLIC t318_juce_base)
set_source_files_properties (${T318_ENGINE_SOURCES} PROPERTIES COMPILE_OPTIONS "${T318_WARNING_FLAGS}")
# The oversampler's sums round as the reference design's do; its wide kernels fuse them only where they say so.
set_property (SOURCE src/engine/dsp/HalfBandFirOversampler.cpp APPEND PROPERTY COMPILE_OPTIONS -ffp-contract=off)
