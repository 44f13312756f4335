# Configures the whole project with website addresses given as a user would give them, on the
# command line: a good one must reach the generated source byte for byte, bad ones must stop
# configure with the reason.
#   cmake -DSOURCE=<project folder> -DWORK=<scratch folder> -P website_configure.cmake
cmake_minimum_required(VERSION 3.25)

set(failures "")
file(REMOVE_RECURSE "${WORK}")

# One configure in the same scratch build (the compilers are found once). The address is passed
# as one argument: a ";" in it must not split it.
function(configure address result_var output_var)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G Ninja -DQUENVAR_TESTS=OFF
            "-DQUENVAR_WEBSITE=${address}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  set(${result_var} "${result}" PARENT_SCOPE)
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

function(expect_good address)
  configure("${address}" result output)
  if(NOT result EQUAL 0)
    set(failures "${failures}configure refused '${address}':\n${output}\n" PARENT_SCOPE)
    return()
  endif()
  file(READ ${WORK}/src/link/website_address.cpp generated)
  string(FIND "${generated}" "const char website_address[] = \"${address}\";" at)
  if(at EQUAL -1)
    set(failures "${failures}'${address}' is not in the generated source:\n${generated}\n"
        PARENT_SCOPE)
  endif()
endfunction()

function(expect_bad address pattern)
  configure("${address}" result output)
  if(result EQUAL 0)
    set(failures "${failures}configure accepted '${address}'\n" PARENT_SCOPE)
  elseif(NOT output MATCHES "QUENVAR_WEBSITE cannot be used: ${pattern}")
    set(failures "${failures}'${address}': the message does not say '${pattern}':\n${output}\n"
        PARENT_SCOPE)
  endif()
endfunction()

expect_good("http://www.example.com:8080/~user/@a+b_c.d-e/")
expect_bad("http://a/b;c" "it holds ';'")
expect_bad("http://a/$(MAKE)" "it holds '\\$'")
string(REPEAT "x" 980 long)
expect_bad("http://a.example/${long}" "it is 997 bytes long")
expect_bad("http://a/b c" "it holds a space")
expect_bad("http:///b" "it has no host")
# After a refusal the cache keeps the bad value; the default must be reachable again.
expect_good("http://www.example.com/")

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
