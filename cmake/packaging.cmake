# Packages made by CPack from a release build (cpack --config
# build/<preset>/CPackConfig.cmake): a .deb and a .tar.gz on Linux, a .zip
# on Windows.
# Whoever publishes the packages says where they live and who answers for
# them; nothing here invents either.
set(COAXZO_PACKAGE_HOMEPAGE "" CACHE STRING
    "The packages' home page (the .deb's Homepage field); none when empty")
set(COAXZO_PACKAGE_MAINTAINER "" CACHE STRING
    "The packages' maintainer, as Name <address>; when empty, the coaxzo developers at an
address in the reserved .invalid domain, which says that there is none")
set(CPACK_PACKAGE_NAME coaxzo)
set(CPACK_PACKAGE_VENDOR "the coaxzo developers")
if(COAXZO_PACKAGE_MAINTAINER)
    set(CPACK_PACKAGE_CONTACT "${COAXZO_PACKAGE_MAINTAINER}")
else()
    # Debian wants Name <address>; a name in the .invalid domain (RFC 2606)
    # can never be mistaken for a real one.
    set(CPACK_PACKAGE_CONTACT "the coaxzo developers <coaxzo@example.invalid>")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "measure a coaxial cable's length, Zo, velocity factor and loss")
if(COAXZO_PACKAGE_HOMEPAGE)
    set(CPACK_PACKAGE_HOMEPAGE_URL "${COAXZO_PACKAGE_HOMEPAGE}")
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${COAXZO_PACKAGE_HOMEPAGE}")
endif()
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build/;/\\\\.git/;__pycache__")

if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME coaxzo-${PROJECT_VERSION}-windows-x86_64)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
    set(CPACK_GENERATOR DEB TGZ)
    set(CPACK_PACKAGE_FILE_NAME
        coaxzo-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package_per_generator.cmake)

# The Debian package: coaxzo_<version>_<arch>.deb, in Section hamradio.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
# Debian's names for the processors of the cross builds.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^arm")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE armhf)
elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
endif()
# CPack puts the summary on the Description line and indents this under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "coaxzo walks one person at the RF bench through measuring a length of
coaxial cable with an SWR analyzer (such as the MFJ-259) and an RF
impedance bridge (such as the General Radio 1606). It says what to connect
and what to measure, takes the readings typed at the keyboard or from a
readings file, and prints the cable's electrical length, its complex
characteristic impedance Zo, its velocity factor, and its loss in dB per
100 ft.
.
The user guide and example readings files are in /usr/share/doc/coaxzo.")

# The Debian policy asks for compressed manual pages and a changelog, and
# for the licence as the copyright file; the staged files are put in that
# form just before the .deb is made.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian_layout.cmake)
set(CPACK_COAXZO_SOURCE_DIR ${PROJECT_SOURCE_DIR})

include(CPack)
