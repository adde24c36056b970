# The layers of src/ and what each may include. Every layer compiles against an include root of its own
# (a folder of links into src/) that holds only itself and the layers below it, so an include that points
# up or sideways does not compile:
#   engine     engine
#   processor  engine, processor
#   presets    the engine's parameter table, processor, presets
#   ui         the engine's parameter table, processor, presets, editor (the editor and the browser's views)
# The engine is its own library; the processor, the presets and the ui compile into the plug-in's library,
# each folder with its own root. Tests, tools and benchmarks see all of src/.
set (T318_LAYER_ROOTS "${CMAKE_BINARY_DIR}/layer-roots")

# t318_layer_root (name ITEMS...): links the folders or files under src/ into the root name.
function (t318_layer_root name)
    set (root "${T318_LAYER_ROOTS}/${name}")
    foreach (item IN LISTS ARGN)
        get_filename_component (parent "${root}/${item}" DIRECTORY)
        file (MAKE_DIRECTORY "${parent}")
        if (NOT IS_SYMLINK "${root}/${item}")
            file (CREATE_LINK "${PROJECT_SOURCE_DIR}/src/${item}" "${root}/${item}" SYMBOLIC)
        endif()
    endforeach()
    set (T318_ROOT_${name} "${root}" PARENT_SCOPE)
endfunction()

set (T318_PARAMETER_TABLE engine/ParameterTable.h engine/EngineParameters.h)
t318_layer_root (engine engine)
t318_layer_root (processor engine processor)
t318_layer_root (presets ${T318_PARAMETER_TABLE} processor presets)
t318_layer_root (ui ${T318_PARAMETER_TABLE} processor presets editor)
