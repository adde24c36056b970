# The engine (src/engine with src/engine/dsp) is its own library; everything else in src/ is compiled
# once into the plug-in's static shared-code library.
file (GLOB_RECURSE T318_ENGINE_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/src/engine/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/src/engine/*.h")
file (GLOB_RECURSE T318_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/src/*.h")
list (REMOVE_ITEM T318_SOURCES ${T318_ENGINE_SOURCES})
# The Standalone app's own entry point is compiled into the Standalone target only.
list (FILTER T318_SOURCES EXCLUDE REGEX "/src/standalone/")
