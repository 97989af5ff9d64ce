# Warnings for every target of ours: link qm_warnings.
add_library(qm_warnings INTERFACE)
target_compile_options(qm_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
                                             -Woverloaded-virtual)
if(QM_WERROR)
  target_compile_options(qm_warnings INTERFACE -Werror)
endif()
