# The Debian package of the installation: `cmake --build build --target package` (or
# `./run --package`) makes build/ethnosim_VERSION_ARCH.deb, whose files land under /usr:
# the programs in bin/, the window and PDF modules in lib/ethnosim/, the bundled model,
# examples and fonts in share/ethnosim/, the manual page, and the Python module in the
# folder where Debian's python3 looks. Its dependencies are the shared libraries that the
# programs and the modules link (dpkg-shlibdeps names their packages), and for the
# Python module the interpreter of its build and numpy.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ethnosim)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "ethnosim developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "simulator of a mathematical model of ethnogenesis")
set(CPACK_PACKAGE_DESCRIPTION "ethnosim integrates a model of up to eight interacting ethnoses, seven \
state quantities each, with fourth-order Runge-Kutta steps and draws their curves on a 640 x 480, \
16-colour screen worked with the keyboard. It prints the plots to ESC/P dot-matrix printers or into PDF \
and PNG files, and makes batches of runs (sweeps, samples, designs, shards) as CSV. The Python module \
ethnosim gives the same runs to Python.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # ethnosim_0.1.0_amd64.deb
# Installed with the prefix /usr itself (into a staging root as DESTDIR), so that the
# Python module's site folder is asked for /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(ETHNOSIM_PYTHON)
  # The module is built for this interpreter's version alone (its file name says so).
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "python3 (>= ${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}~), python3 (<< ${Python_VERSION_MAJOR}.${ETHNOSIM_NEXT_PYTHON_MINOR}), python3-numpy")
  # frame=True of run() and sweep() gives a pandas DataFrame; nothing else needs pandas.
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS python3-pandas)
endif()
# Checked when the package is made: the tools that name its dependencies.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package_tools_check.cmake)
include(CPack)
