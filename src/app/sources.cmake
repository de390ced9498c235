# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(zunela_model PRIVATE
  app/fonts.cpp
)
target_sources(zunela_ui PRIVATE
  app/main_window.cpp
  app/main_window_design.cpp
  app/main_window_access.cpp
  app/main_window_desktop.cpp
  app/photo_drop.cpp
  app/run_when_exposed.cpp
  app/message_box_messenger.cpp
  app/sheet_slot_button.cpp
  app/single_window.cpp
  app/termination_signals.cpp
)

# Settings file, new-sheet dialog and help.
target_sources(zunela_model PRIVATE
  app/settings_file.cpp
  app/settings_sheet_target.cpp
  app/layout_thumbnail.cpp
  app/help.cpp
  app/program_place.cpp
  app/command_line.cpp
  app/photo_list_message.cpp
  app/message_lines.cpp
  app/qt_translation.cpp
  app/program_translation.cpp
)
target_sources(zunela_ui PRIVATE
  app/new_sheet_dialog.cpp
)
# The help page stands beside the executable, where the program looks for it.
configure_file(${PROJECT_SOURCE_DIR}/data/help.htm ${PROJECT_BINARY_DIR}/help.htm COPYONLY)

# The program's own icon, for its windows.
qt_add_resources(zunela_ui zunela_icon PREFIX /zunela BASE ${PROJECT_SOURCE_DIR}/data
                 FILES ${PROJECT_SOURCE_DIR}/data/zunela.svg)

# The English catalogue, made from data/zunela_en.ts by lrelease: built into the program
# as a fallback and installed beside the help page.
find_program(ZUNELA_LRELEASE NAMES lrelease lrelease-qt6
             HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} /usr/lib/qt6/bin)
if(NOT ZUNELA_LRELEASE)
  message(FATAL_ERROR "lrelease (Debian package qt6-l10n-tools) builds the English catalogue; scripts/setup installs it")
endif()
set(zunela_qm ${PROJECT_BINARY_DIR}/translations/zunela_en.qm)
add_custom_command(OUTPUT ${zunela_qm}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/translations
  COMMAND ${ZUNELA_LRELEASE} -silent ${PROJECT_SOURCE_DIR}/data/zunela_en.ts -qm ${zunela_qm}
  DEPENDS ${PROJECT_SOURCE_DIR}/data/zunela_en.ts
  VERBATIM)
set_source_files_properties(${zunela_qm} PROPERTIES GENERATED TRUE)
qt_add_resources(zunela_ui zunela_translations PREFIX /zunela/translations
                 BASE ${PROJECT_BINARY_DIR}/translations FILES ${zunela_qm})
install(FILES ${zunela_qm} DESTINATION ${CMAKE_INSTALL_DATADIR}/zunela/translations)
# The English help page beside the Japanese one.
configure_file(${PROJECT_SOURCE_DIR}/data/help_en.htm ${PROJECT_BINARY_DIR}/help_en.htm COPYONLY)
