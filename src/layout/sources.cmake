# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(zunela_model PRIVATE
  layout/fill_crop.cpp
  layout/numbers.cpp
  layout/sheet_types.cpp
  layout/printer_offset.cpp
  layout/layout_extents.cpp
  layout/sheet.cpp
  layout/sheet_undo.cpp
)
