target_sources(zunela_model PRIVATE
)
target_sources(zunela_ui PRIVATE
)

# Settings file, new-sheet dialog and help.
target_sources(zunela_model PRIVATE
  app/settings_file.cpp
  app/settings_sheet_target.cpp
)
