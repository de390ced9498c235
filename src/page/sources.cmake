# SPDX-License-Identifier: GPL-3.0-or-later
# What print and preview both draw from: the sheet's geometry on the page and on the
# preview, the page placement and each slot's prepared pictures. Model code only.
target_sources(zunela_model PRIVATE
  page/derived_pictures.cpp
  page/page_placement.cpp
  page/sheet_geometry.cpp
  page/slot_picture_preparer.cpp
)
