# The installed README is the user's: the parts about the source tree
# (getting and building it, the tests, the documents for developers) are
# marked in README.md as source only and left out, and the words for an
# installed copy, kept there in comments marked installed, put in their
# place. One file holds both, so the two cannot drift apart.

# Returns in out_var the text with every marked block between begin and end
# (whole lines) replaced by what keep says: nothing, or the block's inside.
function(coaxzo_readme_blocks text begin end keep out_var)
    string(LENGTH "${begin}" begin_length)
    string(LENGTH "${end}" end_length)
    set(done "")
    while(TRUE)
        string(FIND "${text}" "${begin}" at)
        if(at EQUAL -1)
            break()
        endif()
        string(SUBSTRING "${text}" 0 ${at} before)
        math(EXPR inside_at "${at} + ${begin_length}")
        string(SUBSTRING "${text}" ${inside_at} -1 rest)
        string(FIND "${rest}" "${end}" stop)
        if(stop EQUAL -1)
            message(FATAL_ERROR "README.md: '${begin}' without its '${end}'")
        endif()
        string(SUBSTRING "${rest}" 0 ${stop} inside)
        math(EXPR after_at "${stop} + ${end_length}")
        string(SUBSTRING "${rest}" ${after_at} -1 text)
        if(keep)
            string(APPEND done "${before}${inside}")
        else()
            string(APPEND done "${before}")
        endif()
    endwhile()
    set(${out_var} "${done}${text}" PARENT_SCOPE)
endfunction()

# Writes the user's README made from source to target, and makes CMake
# write it again whenever source changes.
function(coaxzo_user_readme source target)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(READ ${source} text)
    coaxzo_readme_blocks("${text}" "<!-- source only -->\n" "<!-- end source only -->\n"
                         FALSE text)
    coaxzo_readme_blocks("${text}" "<!-- installed:\n" "-->\n" TRUE text)
    file(WRITE ${target} "${text}")
endfunction()
