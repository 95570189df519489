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
# Quick tests link every registered module and import its plugin (orvane_link_ui_modules).
#
# orvane_add_ui_module(target URI uri
#   [QML_FILES …] [SINGLETONS qml-file…] [SOURCES …] [RESOURCES …] [TS_FILES …] [LIBS …])
#   TS_FILES: the module's Chinese catalogue (named <something>_zh.ts); compiled to
#   ":/i18n/<something>_zh.qm", which App installs with every other catalogue there.
function(orvane_add_ui_module target)
  cmake_parse_arguments(ARG "" "URI" "QML_FILES;SINGLETONS;SOURCES;RESOURCES;TS_FILES;LIBS" ${ARGN})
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
endfunction()

# Links every registered UI module into `target` and imports their static QML plugins.
# Call it after all modules are defined (App and the tests come after src/).
function(orvane_link_ui_modules target)
  get_property(modules GLOBAL PROPERTY ORVANE_UI_MODULES)
  get_property(plugins GLOBAL PROPERTY ORVANE_UI_PLUGINS)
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
