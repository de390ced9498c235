target_sources(zunela_model PRIVATE
)
target_sources(zunela_ui PRIVATE
)
