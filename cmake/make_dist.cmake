# Makes every package and the page into OUT, reproducibly (see dist.cmake):
#   coaxzo.html                          the page
#   coaxzo_<version>_{amd64,arm64,armhf}.deb
#   coaxzo-<version>-linux-x86_64.tar.gz
#   coaxzo-<version>-windows-x86_64.zip
#   SHA256SUMS
# Each package holds the page too. Every time stamp is the last commit's
# (SOURCE_DATE_EPOCH), the compilers are told to write no build folder into
# what they make, and the archives list their files in one order.
cmake_minimum_required(VERSION 3.19)

# Packages named after the last commit are made from it alone: a tree with
# a change not committed, or a file git does not know of, is refused, with
# the files named. A source download (git archive, a release tarball) has
# no git: its files carry the commit's time, and the newest of them dates
# the packages, unless SOURCE_DATE_EPOCH says otherwise.
if(GIT AND EXISTS ${SOURCE}/.git)
    execute_process(COMMAND ${GIT} -C ${SOURCE} status --porcelain
                    OUTPUT_VARIABLE changes OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    if(NOT changes STREQUAL "")
        message(FATAL_ERROR "The release step makes packages from the committed sources only, "
                "and these differ from the last commit (commit them, or stash them):\n${changes}")
    endif()
    execute_process(COMMAND ${GIT} -C ${SOURCE} log -1 --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
elseif(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch $ENV{SOURCE_DATE_EPOCH})
    message(STATUS "No git repository in ${SOURCE}: the packages are dated by "
            "SOURCE_DATE_EPOCH, ${epoch}.")
else()
    file(GLOB_RECURSE files LIST_DIRECTORIES false ${SOURCE}/*)
    set(epoch 0)
    foreach(path IN LISTS files)
        if(NOT path MATCHES "^${SOURCE}/build/")
            file(TIMESTAMP ${path} stamp "%s" UTC)
            if(stamp GREATER epoch)
                set(epoch ${stamp})
            endif()
        endif()
    endforeach()
    message(STATUS "No git repository in ${SOURCE}: the packages are dated by its newest "
            "file, ${epoch} (set SOURCE_DATE_EPOCH to choose).")
endif()
if(DATE_ONLY)
    message(STATUS "Dated ${epoch}")
    return()
endif()
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
set(ENV{TZ} UTC)
# The builds run outside their presets' environment: Debian's emcc finds its
# node modules through NODE_PATH, as the web preset sets it.
if(NOT DEFINED ENV{NODE_PATH})
    set(ENV{NODE_PATH} /usr/share/nodejs)
endif()
if(WORK)
    set(work ${WORK})
else()
    set(work ${OUT}/work)
endif()

# Configures and builds one preset's build in work/<preset>, without tests.
function(build preset)
    execute_process(
        COMMAND ${CMAKE_COMMAND} --preset ${preset} -B ${work}/${preset} --no-warn-unused-cli
                -DCOAXZO_TESTS=OFF -DCOAXZO_REPRODUCIBLE=ON ${ARGN}
        WORKING_DIRECTORY ${SOURCE} COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${work}/${preset}
                    COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# Makes a build's packages with the given CPack generators.
function(package preset generators)
    file(GLOB old ${work}/${preset}/*.deb ${work}/${preset}/*.tar.gz ${work}/${preset}/*.zip)
    if(old)
        file(REMOVE ${old})
    endif()
    execute_process(COMMAND cpack -G "${generators}" WORKING_DIRECTORY ${work}/${preset}
                    COMMAND_ERROR_IS_FATAL ANY)
    file(GLOB made ${work}/${preset}/*.deb ${work}/${preset}/*.tar.gz ${work}/${preset}/*.zip)
    file(COPY ${made} DESTINATION ${OUT})
endfunction()

# The page first: every package holds it.
build(web)
file(COPY ${work}/web/coaxzo.html DESTINATION ${OUT})
set(page -DCOAXZO_PAGE=${work}/web/coaxzo.html)

build(release ${page})
package(release "DEB;TGZ")
foreach(preset aarch64 armhf)
    build(${preset} ${page})
    package(${preset} DEB)
endforeach()
build(windows ${page})
package(windows ZIP)

# SHA256SUMS, as sha256sum -c reads it.
file(GLOB made RELATIVE ${OUT} ${OUT}/*.deb ${OUT}/*.tar.gz ${OUT}/*.zip ${OUT}/coaxzo.html)
list(SORT made)
set(sums "")
foreach(name IN LISTS made)
    file(SHA256 ${OUT}/${name} hash)
    string(APPEND sums "${hash}  ${name}\n")
endforeach()
file(WRITE ${OUT}/SHA256SUMS "${sums}")
message(STATUS "Made in ${OUT}:\n${sums}")
