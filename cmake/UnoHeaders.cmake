# The office engine's C++ language binding (UNO). The headers of the API types are not shipped: they are
# generated at build time with the SDK's cppumaker from the installed type libraries, only for the types
# a target names (cppumaker adds what they depend on), into the build tree.
set(QM_OFFICE_PROGRAM_DIR "/usr/lib/libreoffice/program" CACHE PATH
    "Program folder of the office engine: soffice.bin, its URE libraries and type libraries")
set(QM_OFFICE_SDK_DIR "/usr/lib/libreoffice/sdk" CACHE PATH "The office SDK: cppumaker, URE headers and libraries")

find_program(QM_CPPUMAKER cppumaker PATHS ${QM_OFFICE_SDK_DIR}/bin NO_DEFAULT_PATH REQUIRED)
find_path(QM_URE_INCLUDE_DIR cppuhelper/bootstrap.hxx
          PATHS ${QM_OFFICE_SDK_DIR}/include /usr/include/libreoffice NO_DEFAULT_PATH REQUIRED)
set(QM_UNO_TYPE_LIBRARIES ${QM_OFFICE_PROGRAM_DIR}/types.rdb ${QM_OFFICE_PROGRAM_DIR}/types/offapi.rdb)
set(QM_URE_LIBRARIES)
foreach(lib uno_cppu uno_cppuhelpergcc3 uno_sal uno_salhelpergcc3)
  find_library(QM_URE_${lib} ${lib} PATHS ${QM_OFFICE_SDK_DIR}/lib ${QM_OFFICE_PROGRAM_DIR} NO_DEFAULT_PATH REQUIRED)
  list(APPEND QM_URE_LIBRARIES ${QM_URE_${lib}})
endforeach()

# qm_uno_headers(<target> TYPES <type>...): an interface target carrying the generated headers of the
# named types, the URE headers and libraries, and the macros the SDK's settings define for Linux/gcc.
function(qm_uno_headers target)
  cmake_parse_arguments(U "" "" "TYPES" ${ARGN})
  set(outdir ${CMAKE_CURRENT_BINARY_DIR}/${target}-include)
  set(outputs)
  set(typeArgs)
  foreach(type IN LISTS U_TYPES)
    string(REPLACE "." "/" header ${type})
    list(APPEND outputs ${outdir}/${header}.hpp)
    list(APPEND typeArgs -T${type})
  endforeach()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${QM_CPPUMAKER} -Gc -O${outdir} ${typeArgs} ${QM_UNO_TYPE_LIBRARIES}
    DEPENDS ${QM_UNO_TYPE_LIBRARIES}
    COMMENT "Generating UNO headers for ${target}"
    VERBATIM)
  add_custom_target(${target}_generate DEPENDS ${outputs})

  add_library(${target} INTERFACE)
  add_dependencies(${target} ${target}_generate)
  target_include_directories(${target} SYSTEM INTERFACE ${outdir} ${QM_URE_INCLUDE_DIR})
  target_compile_definitions(${target} INTERFACE LINUX UNX GCC CPPU_ENV=gcc3)
  if(QM_SANITIZE STREQUAL "address")
    # The bridge's proxies carry vtables made at run time, without the type information UBSan's vptr
    # check looks for: every call through a Reference would be reported.
    target_compile_options(${target} INTERFACE -fno-sanitize=vptr)
  endif()
  target_link_libraries(${target} INTERFACE ${QM_URE_LIBRARIES})
  # The URE libraries resolve their own dependencies from the engine's program folder.
  target_link_options(${target} INTERFACE "LINKER:-rpath,${QM_OFFICE_PROGRAM_DIR}")
endfunction()
