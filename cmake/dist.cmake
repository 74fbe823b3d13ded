# The release step, as a build of its own (cmake --workflow --preset dist):
# every package and the page, made from the committed sources into the build
# folder with a SHA256SUMS, the same bytes from any folder on any day.
# The packages go alone into build/dist (the build tree stands beside it, in
# build/dist-build); from a source download with no git the date comes
# from the tree (see make_dist.cmake).
find_package(Git)
set(COAXZO_DIST_DIR "${PROJECT_SOURCE_DIR}/build/dist" CACHE PATH
    "Where the release step puts the packages, the page and SHA256SUMS")
add_custom_target(dist ALL
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DOUT=${COAXZO_DIST_DIR}
            -DWORK=${PROJECT_BINARY_DIR}/work -DGIT=${GIT_EXECUTABLE}
            -P ${PROJECT_SOURCE_DIR}/cmake/make_dist.cmake
    USES_TERMINAL VERBATIM)
