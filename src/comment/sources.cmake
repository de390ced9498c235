# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(zunela_model PRIVATE
  comment/comment_editor.cpp
)
target_sources(zunela_ui PRIVATE
  comment/comment_dialog.cpp
  comment/font_dialog.cpp
)
