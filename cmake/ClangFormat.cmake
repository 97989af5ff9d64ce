# 'format' rewrites the sources, 'format-check' fails on any difference.
find_program(CLANG_FORMAT_EXE NAMES clang-format clang-format-14)
if(CLANG_FORMAT_EXE)
  file(GLOB_RECURSE QM_FORMAT_SOURCES CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/conversion/*.cpp ${PROJECT_SOURCE_DIR}/conversion/*.h
       ${PROJECT_SOURCE_DIR}/run/*.cpp ${PROJECT_SOURCE_DIR}/run/*.h
       ${PROJECT_SOURCE_DIR}/cli/*.cpp ${PROJECT_SOURCE_DIR}/cli/*.h
       ${PROJECT_SOURCE_DIR}/mainwindow/*.cpp ${PROJECT_SOURCE_DIR}/mainwindow/*.h
       ${PROJECT_SOURCE_DIR}/settings/*.cpp ${PROJECT_SOURCE_DIR}/settings/*.h
       ${PROJECT_SOURCE_DIR}/online/*.cpp ${PROJECT_SOURCE_DIR}/online/*.h
       ${PROJECT_SOURCE_DIR}/updater/*.cpp ${PROJECT_SOURCE_DIR}/updater/*.h
       ${PROJECT_SOURCE_DIR}/platform/*.cpp ${PROJECT_SOURCE_DIR}/platform/*.h
       ${PROJECT_SOURCE_DIR}/tests/*.cpp ${PROJECT_SOURCE_DIR}/tests/*.h
       ${PROJECT_SOURCE_DIR}/bench/*.cpp ${PROJECT_SOURCE_DIR}/bench/*.h)
  add_custom_target(format COMMAND ${CLANG_FORMAT_EXE} -i ${QM_FORMAT_SOURCES} VERBATIM)
  add_custom_target(format-check COMMAND ${CLANG_FORMAT_EXE} --dry-run --Werror ${QM_FORMAT_SOURCES} VERBATIM)
endif()
