# The engine (src/engine with src/engine/dsp) is its own library; everything else in src/ is compiled
# once into the plug-in's static shared-code library, each layer's files against their own include root
# (cmake/T318Layers.cmake).
file (GLOB_RECURSE T318_ENGINE_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/src/engine/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/src/engine/*.h")
file (GLOB_RECURSE T318_PROCESSOR_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/src/processor/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/src/processor/*.h")
file (GLOB_RECURSE T318_PRESETS_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/src/presets/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/src/presets/*.h")
# The editor with the browser's views (src/editor/browser).
file (GLOB_RECURSE T318_UI_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/src/editor/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/src/editor/*.h")
set (T318_SOURCES ${T318_PROCESSOR_SOURCES} ${T318_PRESETS_SOURCES} ${T318_UI_SOURCES})
# The Standalone app's own entry point (src/standalone) is compiled into the Standalone target only.
