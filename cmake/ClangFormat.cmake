# 'format' rewrites the sources, 'format-check' fails on any difference.
find_program(CLANG_FORMAT_EXE NAMES clang-format clang-format-14)
if(CLANG_FORMAT_EXE)
  file(GLOB_RECURSE QM_FORMAT_SOURCES CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/conversion/*.[ch]pp ${PROJECT_SOURCE_DIR}/mainwindow/*.[ch]pp
       ${PROJECT_SOURCE_DIR}/settings/*.[ch]pp ${PROJECT_SOURCE_DIR}/online/*.[ch]pp
       ${PROJECT_SOURCE_DIR}/updater/*.[ch]pp ${PROJECT_SOURCE_DIR}/platform/*.[ch]pp
       ${PROJECT_SOURCE_DIR}/tests/*.[ch]pp ${PROJECT_SOURCE_DIR}/bench/*.[ch]pp)
  add_custom_target(format COMMAND ${CLANG_FORMAT_EXE} -i ${QM_FORMAT_SOURCES} VERBATIM)
  add_custom_target(format-check COMMAND ${CLANG_FORMAT_EXE} --dry-run --Werror ${QM_FORMAT_SOURCES} VERBATIM)
endif()
