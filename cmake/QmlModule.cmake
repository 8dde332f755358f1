# The views are one QML module per feature, each a static library with its view models (C++)
# and its QML files:
#
#   pacelark_add_module(pacelark_schedule_view URI Pacelark.ScheduleView
#     QML_FILES SchedulePage.qml ...
#     SOURCES schedule_view_model.h schedule_view_model.cpp ...
#     DEPENDS pacelark_core pacelark_controls ...)
#
# makes the library `pacelark_schedule_view` and its QML plugin, importable as
# `import Pacelark.ScheduleView`, with its files under qrc:/qt/qml/Pacelark/ScheduleView/.
# Programs that load views link `pacelark_qml_modules`, which brings every module's plugin and
# imports it (pacelark_finish_qml_modules makes that target once all modules are declared).
function(pacelark_add_module target)
  cmake_parse_arguments(ARG "" "URI" "QML_FILES;SOURCES;DEPENDS" ${ARGN})
  string(REPLACE "." "/" uri_path "${ARG_URI}")
  qt_add_library(${target} STATIC)
  qt_add_qml_module(${target}
    URI ${ARG_URI}
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/qml/${uri_path}
    QML_FILES ${ARG_QML_FILES}
    SOURCES ${ARG_SOURCES}
  )
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src
    # The generated type registrations include the view model headers by file name.
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS} Qt6::Quick Qt6::QuickControls2 Qt6::Qml)
  pacelark_warnings(${target})
  string(REPLACE "." "_" plugin_class "${ARG_URI}")
  set_property(GLOBAL APPEND PROPERTY PACELARK_QML_PLUGIN_TARGETS ${target} ${target}plugin)
  set_property(GLOBAL APPEND PROPERTY PACELARK_QML_PLUGIN_CLASSES ${plugin_class}Plugin)
endfunction()

# Every module declared so far, as one target to link: each plugin, and a source compiled into
# the program that imports them all (static plugins are found only where they are imported).
function(pacelark_finish_qml_modules)
  get_property(targets GLOBAL PROPERTY PACELARK_QML_PLUGIN_TARGETS)
  get_property(classes GLOBAL PROPERTY PACELARK_QML_PLUGIN_CLASSES)
  set(imports "// Made by CMake: imports the app's QML modules.\n#include <QtQml/QQmlExtensionPlugin>\n")
  foreach(class ${classes})
    string(APPEND imports "Q_IMPORT_QML_PLUGIN(${class})\n")
  endforeach()
  set(file ${PROJECT_BINARY_DIR}/qml_module_imports.cpp)
  file(CONFIGURE OUTPUT ${file} CONTENT "${imports}")
  add_library(pacelark_qml_modules INTERFACE)
  target_sources(pacelark_qml_modules INTERFACE ${file})
  target_link_libraries(pacelark_qml_modules INTERFACE ${targets} Qt6::Qml)
endfunction()
