# Read by CPack once for each generator: the .deb installs under /usr, the
# archives hold bin/, share/ (or, on Windows, the program's folder) at their
# top.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
else()
    set(CPACK_PACKAGING_INSTALL_PREFIX "")
endif()
