# All product code: compiled once into the plug-in's static shared-code library.
file (GLOB_RECURSE T318_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/src/*.h")
# The Standalone app's own entry point is compiled into the Standalone target only.
list (FILTER T318_SOURCES EXCLUDE REGEX "/src/standalone/")
