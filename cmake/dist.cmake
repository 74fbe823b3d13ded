# The release step, as a build of its own (cmake --workflow --preset dist):
# every package and the page, made from the committed sources into the build
# folder with a SHA256SUMS, the same bytes from any folder on any day.
find_package(Git REQUIRED)
add_custom_target(dist ALL
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DOUT=${PROJECT_BINARY_DIR}
            -DGIT=${GIT_EXECUTABLE} -P ${PROJECT_SOURCE_DIR}/cmake/make_dist.cmake
    USES_TERMINAL VERBATIM)
