# QML lint: every module gets a `<target>_qmllint` target and `qml_lint` runs them all. Not part
# of the build or the tests (advisory); a module that wants its lint to block adds a test that
# builds its own lint target. The modules do not declare QtQuick as a dependency (it adds about
# 0.3 MB to the resident memory at start), so the lint does not resolve the base types of the
# C++ items and reports their properties as unknown.
set(QT_QMLLINT_ALL_TARGET qml_lint)
# Every module's qmldir and type information under one folder, so that the lint of one module
# finds the modules it imports.
set(QT_QML_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml)

# Screens and the theme kit are static QML modules. Each registers itself here; App and the
# Quick tests link every registered module and import its plugin (orvane_link_ui_modules),
# except that App leaves the modules registered ON_FIRST_USE to a library of their own.
#
# orvane_add_ui_module(target URI uri
#   [QML_FILES …] [SINGLETONS qml-file…] [SOURCES …] [RESOURCES …] [TS_FILES …] [LIBS …]
#   [ON_FIRST_USE])
#   TS_FILES: the module's Chinese catalogue (named <something>_zh.ts); compiled to
#   ":/i18n/<something>_zh.qm", which App installs with every other catalogue there.
#   ON_FIRST_USE: the module is not part of App but of the library that
#   orvane_add_first_use_library builds, which the app loads when a screen of it is first
#   opened (the Quick tests that link every module still link it directly).
function(orvane_add_ui_module target)
  cmake_parse_arguments(ARG "ON_FIRST_USE" "URI" "QML_FILES;SINGLETONS;SOURCES;RESOURCES;TS_FILES;LIBS" ${ARGN})
  qt_add_library(${target} STATIC)
  if(ARG_SINGLETONS)
    set_source_files_properties(${ARG_SINGLETONS} PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
  endif()
  qt_add_qml_module(${target}
    URI ${ARG_URI}
    VERSION 1.0
    QML_FILES ${ARG_QML_FILES} ${ARG_SINGLETONS}
    SOURCES ${ARG_SOURCES}
    RESOURCES ${ARG_RESOURCES})
  target_link_libraries(${target} PUBLIC orvane_client Qt6::Gui Qt6::Qml Qt6::Quick Qt6::QuickControls2 ${ARG_LIBS})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  orvane_strict_target(${target})
  if(ARG_TS_FILES)
    qt_add_lrelease(${target} TS_FILES ${ARG_TS_FILES} QM_FILES_OUTPUT_VARIABLE qm_files)
    qt_add_resources(${target} "${target}_catalogues" PREFIX "/i18n" BASE ${CMAKE_CURRENT_BINARY_DIR}
      FILES ${qm_files})
  endif()
  string(REPLACE "." "_" plugin_class "${ARG_URI}")
  set_property(GLOBAL APPEND PROPERTY ORVANE_UI_MODULES ${target})
  set_property(GLOBAL APPEND PROPERTY ORVANE_UI_PLUGINS "${plugin_class}Plugin")
  if(ARG_ON_FIRST_USE)
    set_property(GLOBAL APPEND PROPERTY ORVANE_FIRST_USE_UI_MODULES ${target})
  endif()
endfunction()

# Links every registered UI module into `target` and imports their static QML plugins.
# Call it after all modules are defined (App and the tests come after src/). With
# WITHOUT_FIRST_USE, the modules registered ON_FIRST_USE are left out.
function(orvane_link_ui_modules target)
  cmake_parse_arguments(ARG "WITHOUT_FIRST_USE" "" "" ${ARGN})
  get_property(all_modules GLOBAL PROPERTY ORVANE_UI_MODULES)
  get_property(all_plugins GLOBAL PROPERTY ORVANE_UI_PLUGINS)
  get_property(first_use GLOBAL PROPERTY ORVANE_FIRST_USE_UI_MODULES)
  set(modules "")
  set(plugins "")
  foreach(module plugin IN ZIP_LISTS all_modules all_plugins)
    if(NOT ARG_WITHOUT_FIRST_USE OR NOT module IN_LIST first_use)
      list(APPEND modules ${module})
      list(APPEND plugins ${plugin})
    endif()
  endforeach()
  set(imports "// Generated: imports the static QML plugins of Orvane's UI modules.\n#include <QtQml/qqmlextensionplugin.h>\n")
  foreach(plugin IN LISTS plugins)
    string(APPEND imports "Q_IMPORT_QML_PLUGIN(${plugin})\n")
  endforeach()
  set(file "${CMAKE_CURRENT_BINARY_DIR}/${target}_qml_imports.cpp")
  file(GENERATE OUTPUT "${file}" CONTENT "${imports}")
  target_sources(${target} PRIVATE "${file}")
  foreach(module IN LISTS modules)
    target_link_libraries(${target} PRIVATE ${module} ${module}plugin)
  endforeach()
endfunction()

# orvane_add_first_use_library(target SOURCES file… ARCHIVES lib… LIBS lib…)
#   The modules registered ON_FIRST_USE as a library of their own, loaded beside App (whose
#   symbols it uses) when one of their screens is first opened: their registrations (types,
#   compiled QML, resources, plugins) then run at that moment instead of at start.
#   Only the modules' own archives and object files go in. ARCHIVES are the static libraries
#   that App holds too: the linker takes from them only what App lacks, so that nothing of App
#   (a registry, a meta-object, a resource) exists twice. LIBS: the shared libraries they need.
function(orvane_add_first_use_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;ARCHIVES;LIBS" ${ARGN})
  get_property(modules GLOBAL PROPERTY ORVANE_FIRST_USE_UI_MODULES)
  add_library(${target} MODULE ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  set(archives "")
  foreach(module IN LISTS modules)
    # What qt_add_qml_module propagates as object files: compiled QML, resources, the plugin's
    # import.
    foreach(part ${module}_qmlcache ${module}plugin_init ${module}_resources_1 ${module}_resources_2
        ${module}_resources_3 ${module}_resources_4 ${module}_resources_5 ${module}_resources_6
        ${module}_resources_7 ${module}_resources_8 ${module}_resources_9)
      if(TARGET ${part})
        target_sources(${target} PRIVATE $<TARGET_OBJECTS:${part}>)
      endif()
    endforeach()
    list(APPEND archives $<TARGET_FILE:${module}plugin> $<TARGET_FILE:${module}>)
    add_dependencies(${target} ${module} ${module}plugin)
  endforeach()
  foreach(lib IN LISTS ARG_ARCHIVES)
    list(APPEND archives $<TARGET_FILE:${lib}>)
    add_dependencies(${target} ${lib})
  endforeach()
  add_dependencies(${target} App)
  # App comes first, so that whatever it defines is bound to it; it is kept even though the
  # objects before it use nothing of it (the compiler links "as needed" by default).
  target_link_libraries(${target} PRIVATE -Wl,--push-state,--no-as-needed $<TARGET_FILE:App> -Wl,--pop-state
    -Wl,--start-group ${archives} -Wl,--end-group ${ARG_LIBS})
  # Every symbol resolves at link time (against App or the libraries), never first at load.
  target_link_options(${target} PRIVATE -Wl,-z,defs)
  set_target_properties(${target} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src
    INSTALL_RPATH "$ORIGIN")
  orvane_strict_target(${target})
endfunction()
