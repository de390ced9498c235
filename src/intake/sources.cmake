# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(zunela_model PRIVATE
  intake/bmp_header.cpp
  intake/quarter_turn.cpp
  intake/picture_loader.cpp
  intake/busy_cursor.cpp
  intake/picture_intake.cpp
  intake/file_browser.cpp
  intake/slot_assignment.cpp
  intake/browser_watch.cpp
)
target_sources(zunela_ui PRIVATE
  intake/file_browser_view.cpp
  intake/picture_preview_box.cpp
)
