# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(zunela_model PRIVATE
  intake/bmp_header.cpp
  intake/quarter_turn.cpp
  intake/jpeg_decode.cpp
  intake/heif_decode.cpp
  intake/exif_thumbnail.cpp
  intake/picture_colour.cpp
  intake/picture_loader.cpp
  intake/busy_cursor.cpp
  intake/picture_intake.cpp
  intake/file_browser.cpp
  intake/slot_assignment.cpp
  intake/browser_watch.cpp
  intake/volume_probe.cpp
)
target_sources(zunela_ui PRIVATE
  intake/file_browser_view.cpp
  intake/picture_preview_box.cpp
)
# Print pictures are decoded by libjpeg straight into 32-bit pixels.
find_package(JPEG REQUIRED)
target_link_libraries(zunela_model PRIVATE JPEG::JPEG)
# HEIC and HEIF, as phones save them.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBHEIF REQUIRED libheif)
# Only its header: the library is opened with the first HEIF file.
target_include_directories(zunela_model PRIVATE ${LIBHEIF_INCLUDE_DIRS})
target_link_libraries(zunela_model PRIVATE ${CMAKE_DL_LIBS})
# Colour profiles are read and applied by LittleCMS.
pkg_check_modules(LCMS2 REQUIRED IMPORTED_TARGET GLOBAL lcms2)
target_link_libraries(zunela_model PRIVATE PkgConfig::LCMS2)
