# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(zunela_model PRIVATE
  check/margin_check.cpp
)
