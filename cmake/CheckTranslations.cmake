# SPDX-License-Identifier: GPL-3.0-or-later
# Every text the sources hand to the translation system has a finished English
# translation: lupdate reads the sources into a copy of the catalogue, and lrelease
# counts what is left unfinished or untranslated.
#   cmake -DSOURCE_DIR=... -DLUPDATE=... -DLRELEASE=... -DWORK_DIR=... -P CheckTranslations.cmake
file(MAKE_DIRECTORY ${WORK_DIR})
set(copy ${WORK_DIR}/zunela_en.ts)
configure_file(${SOURCE_DIR}/data/zunela_en.ts ${copy} COPYONLY)
execute_process(
  COMMAND ${LUPDATE} -silent -no-obsolete -locations none -source-language ja_JP
          -target-language en_US -tr-function-alias translate+=Translated -extensions cpp,h
          ${SOURCE_DIR}/src -ts ${copy}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lupdate failed")
endif()
execute_process(COMMAND ${LRELEASE} ${copy} -qm ${WORK_DIR}/zunela_en.qm
                OUTPUT_VARIABLE report ERROR_VARIABLE report RESULT_VARIABLE status)
message(STATUS "${report}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lrelease failed")
endif()
string(REGEX MATCH "\\(([0-9]+) finished and ([0-9]+) unfinished\\)" counts "${report}")
if(NOT counts)
  message(FATAL_ERROR "lrelease said nothing about the catalogue")
endif()
set(finished ${CMAKE_MATCH_1})
set(unfinished ${CMAKE_MATCH_2})
if(finished EQUAL 0 OR NOT unfinished EQUAL 0 OR report MATCHES "untranslated")
  # The new texts, by their source, for whoever fills them in.
  file(READ ${copy} ts)
  string(REGEX MATCHALL "<source>[^<]*</source>\n *<translation type=\"unfinished\">" open "${ts}")
  message(FATAL_ERROR "${unfinished} text(s) without an English translation; run "
                      "scripts/update-translations and fill them in:\n${open}")
endif()
