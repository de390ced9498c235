target_sources(zunela_model PRIVATE
  check/margin_check.cpp
)
