target_sources(zunela_model PRIVATE
  app/fonts.cpp
)
target_sources(zunela_ui PRIVATE
  app/main_window.cpp
  app/message_box_messenger.cpp
  app/preview_box.cpp
  app/termination_signals.cpp
  app/up_down.cpp
)
