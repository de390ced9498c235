# SPDX-License-Identifier: GPL-3.0-or-later
# The ground floor: seams, shared value types and twips helpers that every subsystem
# uses. Part of the model; it includes nothing above it.
target_sources(zunela_model PRIVATE
  core/background_thread.cpp
  core/background_thread.h
  core/comment_style.h
  core/freed_memory.cpp
  core/freed_memory.h
  core/messenger.h
  core/photo.cpp
  core/photo.h
  core/picture_source.h
  core/reusable_picture.cpp
  core/reusable_picture.h
  core/printer_caps.h
  core/regular_file.cpp
  core/regular_file.h
  core/save_file_dialog.h
  core/save_folder.cpp
  core/save_folder.h
  core/translated.cpp
  core/translated.h
  core/twips.h
  core/while_repainting.cpp
  core/while_repainting.h
  core/whole_file.cpp
  core/whole_file.h
)
