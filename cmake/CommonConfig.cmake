# SPDX-License-Identifier: GPL-3.0-or-later
# Every target links zunela_config: language level, warnings and strict Qt defines.
add_library(zunela_config INTERFACE)
target_compile_features(zunela_config INTERFACE cxx_std_20)
target_compile_options(zunela_config INTERFACE -Wall -Wextra -Wpedantic)
if(ZUNELA_WERROR)
  target_compile_options(zunela_config INTERFACE -Werror)
endif()
target_compile_definitions(zunela_config INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_KEYWORDS)
if(ZUNELA_SANITIZE)
  target_compile_options(zunela_config INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(zunela_config INTERFACE -fsanitize=address,undefined)
endif()
# The fuzz targets learn which branches an input reaches in everything they call.
if(ZUNELA_FUZZ)
  target_compile_options(zunela_config INTERFACE -fsanitize=fuzzer-no-link)
endif()
