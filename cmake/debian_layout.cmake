# Run by CPack on the staged files of each package. For the .deb only: the
# manual page and the changelog gzipped (gzip -9n, so the package is the
# same from one build to the next), and the licence as the copyright file.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()

set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(docs "${staged}/share/doc/coaxzo")
execute_process(COMMAND gzip -9nf "${staged}/share/man/man1/coaxzo.1" COMMAND_ERROR_IS_FATAL ANY)
file(RENAME "${docs}/LICENSE" "${docs}/copyright")
# Its mode set, not copied: a source download's files may carry another.
file(COPY "${CPACK_COAXZO_SOURCE_DIR}/docs/changelog" DESTINATION "${docs}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
execute_process(COMMAND gzip -9nf "${docs}/changelog" COMMAND_ERROR_IS_FATAL ANY)

# The program is linked statically on purpose: loading the shared C and C++
# runtimes costs more than a whole measurement session. It calls nothing in
# the C library that a security update of it would change in effect (no
# networking, no name service, no locale, no files).
file(WRITE "${staged}/share/lintian/overrides/coaxzo"
     "# Linked statically on purpose: start-up cost; see the README.\ncoaxzo: statically-linked-binary [usr/bin/coaxzo]\n")
