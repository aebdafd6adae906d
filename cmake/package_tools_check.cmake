# Read by cpack before it makes the Debian package: the package's dependencies are named by
# dpkg-shlibdeps (dpkg-dev), which cpack finds ELF files for with `file`; without them the
# package would say nothing of the libraries it needs, so it is not made.
foreach(ethnosim_tool dpkg-shlibdeps file dpkg-deb)
  find_program(ethnosim_tool_path_${ethnosim_tool} ${ethnosim_tool})
  if(NOT ethnosim_tool_path_${ethnosim_tool})
    message(FATAL_ERROR "The Debian package needs ${ethnosim_tool} to name its dependencies (packages dpkg-dev "
                        "and file; tools/install-deps --package installs them)")
  endif()
endforeach()
