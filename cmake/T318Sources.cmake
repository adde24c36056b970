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
# The browser's views are the editor's kind of code: they compile with the editor's root.
set (T318_UI_SOURCES ${T318_PRESETS_SOURCES})
list (FILTER T318_UI_SOURCES INCLUDE REGEX "/src/presets/browser/")
list (FILTER T318_PRESETS_SOURCES EXCLUDE REGEX "/src/presets/browser/")
file (GLOB_RECURSE T318_EDITOR_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/src/editor/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/src/editor/*.h")
list (APPEND T318_UI_SOURCES ${T318_EDITOR_SOURCES})
set (T318_SOURCES ${T318_PROCESSOR_SOURCES} ${T318_PRESETS_SOURCES} ${T318_UI_SOURCES})
# The Standalone app's own entry point (src/standalone) is compiled into the Standalone target only.
