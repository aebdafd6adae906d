# Installs the Python module and its type stubs into the site folder that the interpreter
# it was built for looks in under the prefix of this installation. The stubs go into the
# stub package ethnosim-stubs beside the module (__init__.pyi and py.typed), where type
# checkers look for the types of a module that is one compiled file. The folder
# is asked for now, at install time, since the prefix is chosen then (cmake --install
# --prefix, the package's /usr). Set before it runs: ETHNOSIM_PYTHON_EXECUTABLE,
# ETHNOSIM_SITE_FOLDER_SCRIPT, ETHNOSIM_PYTHON_MODULE (the built module),
# ETHNOSIM_PYTHON_STUBS and ETHNOSIM_PYTHON_TYPED (python/ethnosim.pyi and py.typed),
# ETHNOSIM_STRIP (may be empty) and ETHNOSIM_PYTHON_SITE_DIR (a folder under the prefix that
# the build chose instead; may be empty).

if(NOT ETHNOSIM_PYTHON_SITE_DIR STREQUAL "")
  set(ethnosim_site_folder "${ETHNOSIM_PYTHON_SITE_DIR}")
else()
execute_process(COMMAND "${ETHNOSIM_PYTHON_EXECUTABLE}" "${ETHNOSIM_SITE_FOLDER_SCRIPT}" "${CMAKE_INSTALL_PREFIX}"
                OUTPUT_VARIABLE ethnosim_site_folder ERROR_VARIABLE ethnosim_site_error
                RESULT_VARIABLE ethnosim_site_failed OUTPUT_STRIP_TRAILING_WHITESPACE)
if(ethnosim_site_failed OR ethnosim_site_folder STREQUAL "")
  message(FATAL_ERROR "${ETHNOSIM_PYTHON_EXECUTABLE} did not name its site folder under ${CMAKE_INSTALL_PREFIX}: "
                      "${ethnosim_site_error}")
endif()
endif()
set(ethnosim_destination "${CMAKE_INSTALL_PREFIX}/${ethnosim_site_folder}")
file(INSTALL DESTINATION "${ethnosim_destination}" TYPE SHARED_LIBRARY FILES "${ETHNOSIM_PYTHON_MODULE}")
file(INSTALL DESTINATION "${ethnosim_destination}/ethnosim-stubs" TYPE FILE FILES "${ETHNOSIM_PYTHON_STUBS}"
     RENAME __init__.pyi)
file(INSTALL DESTINATION "${ethnosim_destination}/ethnosim-stubs" TYPE FILE FILES "${ETHNOSIM_PYTHON_TYPED}")
get_filename_component(ethnosim_module_name "${ETHNOSIM_PYTHON_MODULE}" NAME)
if(CMAKE_INSTALL_DO_STRIP AND ETHNOSIM_STRIP)
  execute_process(COMMAND "${ETHNOSIM_STRIP}" --strip-unneeded "$ENV{DESTDIR}${ethnosim_destination}/${ethnosim_module_name}"
                  RESULT_VARIABLE ethnosim_strip_failed)
  if(ethnosim_strip_failed)
    message(FATAL_ERROR "${ETHNOSIM_STRIP} could not strip ${ethnosim_destination}/${ethnosim_module_name}")
  endif()
endif()
# Where Debian's python3 does not look (a prefix of one's own), the module is found through
# PYTHONPATH: say so.
execute_process(COMMAND "${ETHNOSIM_PYTHON_EXECUTABLE}" -c
                "import sys; sys.exit(0 if sys.argv[1] in sys.path else 1)" "${ethnosim_destination}"
                RESULT_VARIABLE ethnosim_not_on_path)
if(ethnosim_not_on_path AND "$ENV{DESTDIR}" STREQUAL "")
  message(STATUS "The Python module is in ${ethnosim_destination}, where ${ETHNOSIM_PYTHON_EXECUTABLE} "
                 "does not look: put that folder on PYTHONPATH")
endif()
