# The website address that the link 更多软件 opens (QUENVAR_WEBSITE) and the rule it must meet.
#
# The address travels far before the shell sees it: through CMake's cache and lists, into the
# Make or Ninja files, onto test command lines (shell and Wine), into a C string literal, onto the
# command line that Windows builds for the program registered for web addresses, and into the
# page's link. So it must be a plain web address made only of characters that mean nothing
# special to any of them and need no quoting anywhere:
#
#   http:// or https://   in lower case
#   a host name           labels of 1 to 63 letters, digits and hyphens (no hyphen first or
#                         last) joined by dots, at most 253 bytes; an IPv4 address is such a name
#   an optional port      ":" and 1 to 65535
#   an optional path      "/" and then letters, digits and - . _ ~ / @ +
#   at most 512 bytes in all
#
# Left out on purpose, with the reason:
#   space, control and non-ASCII bytes, " ' `  word breaks and quotes everywhere
#   $                  a variable or a command in CMake, Make, Ninja and shells
#   ;                  CMake's list separator, a command separator in shells
#   , =                argument separators of the Windows command interpreter
#   % !                variables of the Windows command interpreter (%1%, !x!); % would also
#                      start percent-escapes, so addresses are limited to plain ASCII paths
#   ? * [ ]            patterns in shells (so no query string and no IPv6 literal host)
#   #                  a comment in CMake, Make and shells (so no fragment)
#   & | < > ^ ( ) { }  shell and command-interpreter syntax; & < > also in HTML
#   \                  an escape in CMake, C and shells
#   : in the path      a ~ after a : is a home folder to a shell in an assignment; the only
#                      colons are the scheme's and the port's
#   @ before the path  a user name or password in the address
# A site whose address needs any of these can serve a redirect from a plain path.
#
#   quenvar_check_website("http://www.example.com/" reason)   # reason is ""
#   quenvar_check_website("http://a/$(MAKE)" reason)  # reason: holds '$' (...)

set(QUENVAR_WEBSITE_MAX_LENGTH 512)

# Sets <reason_var> in the caller to "" when <address> may be configured, otherwise to a short
# text that says why not.
function(quenvar_check_website address reason_var)
  set(reason "")
  string(LENGTH "${address}" length)
  if(length GREATER QUENVAR_WEBSITE_MAX_LENGTH)
    set(reason "it is ${length} bytes long, more than the ${QUENVAR_WEBSITE_MAX_LENGTH} allowed")
  elseif(NOT address MATCHES "^https?://")
    set(reason "it does not begin with http:// or https:// (in lower case)")
  else()
    string(REGEX REPLACE "^https?://" "" rest "${address}")
    string(FIND "${rest}" "/" slash)
    if(slash EQUAL -1)
      set(authority "${rest}")
      set(path "")
    else()
      string(SUBSTRING "${rest}" 0 ${slash} authority)
      string(SUBSTRING "${rest}" ${slash} -1 path)
    endif()
    _quenvar_check_characters("${authority}${path}" reason)
    if(reason STREQUAL "")
      _quenvar_check_authority("${authority}" reason)
    endif()
    if(reason STREQUAL "" AND path MATCHES ":")
      set(reason "its path holds ':' (a '~' after it would name a home folder to a shell)")
    endif()
  endif()
  set(${reason_var} "${reason}" PARENT_SCOPE)
endfunction()

# The first character outside the allowed set, named, with why it is left out.
function(_quenvar_check_characters text reason_var)
  set(reason "")
  # One byte at a time would be slow in CMake; a class of the allowed characters finds the first
  # other one. (A ";" would split an unquoted argument, so every use here is quoted.)
  string(REGEX MATCH "[^A-Za-z0-9./:@+_~-]" bad "${text}")
  if(NOT bad STREQUAL "")
    string(HEX "${bad}" hex)
    if(hex STREQUAL "20")
      set(name "a space")
    elseif(hex MATCHES "^[01][0-9a-f]$" OR hex STREQUAL "7f")
      set(name "the control character 0x${hex}")
    elseif(hex MATCHES "^[89a-f]")
      set(name "the byte 0x${hex}, which is not ASCII")
    else()
      set(name "'${bad}'")
    endif()
    set(why "a character that needs quoting in CMake, Make, Ninja, shells, C or HTML")
    if(bad STREQUAL "$")
      set(why "a variable or command in CMake, Make, Ninja and shells")
    elseif(bad STREQUAL ";")
      set(why "CMake's list separator and a shell's command separator")
    elseif(bad STREQUAL "," OR bad STREQUAL "=")
      set(why "an argument separator of the Windows command interpreter")
    elseif(bad STREQUAL "%" OR bad STREQUAL "!")
      set(why "a variable of the Windows command interpreter")
    elseif(bad STREQUAL "?" OR bad STREQUAL "*" OR bad STREQUAL "[" OR bad STREQUAL "]")
      set(why "a pattern in shells")
    elseif(bad STREQUAL "#")
      set(why "a comment in CMake, Make and shells")
    elseif(hex STREQUAL "20" OR hex STREQUAL "22" OR hex STREQUAL "27" OR hex STREQUAL "60")
      set(why "a word break or quote on every command line")
    elseif(hex MATCHES "^[89a-f]")
      set(why "only plain ASCII addresses are allowed")
    endif()
    set(reason "it holds ${name} (${why})")
  endif()
  set(${reason_var} "${reason}" PARENT_SCOPE)
endfunction()

# host[:port], where the characters are already known to be allowed ones.
function(_quenvar_check_authority authority reason_var)
  set(reason "")
  set(port "")
  if(authority MATCHES "@")
    set(reason "it holds a user name or password ('@' before the path)")
  elseif(authority MATCHES "^([^:]*):(.*)$")
    set(host "${CMAKE_MATCH_1}")
    set(port "${CMAKE_MATCH_2}")
    if(NOT port MATCHES "^[1-9][0-9]?[0-9]?[0-9]?[0-9]?$" OR port GREATER 65535)
      set(reason "its port '${port}' is not a number from 1 to 65535")
    endif()
  else()
    set(host "${authority}")
  endif()
  if(reason STREQUAL "")
    string(LENGTH "${host}" host_length)
    set(label "[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?")
    if(host STREQUAL "")
      set(reason "it has no host")
    elseif(host_length GREATER 253)
      set(reason "its host is ${host_length} bytes long, more than the 253 allowed")
    elseif(NOT host MATCHES "^${label}(\\.${label})*$")
      set(reason "its host '${host}' is not a host name (labels of letters, digits and hyphens, "
                 "no hyphen first or last, joined by single dots)")
    else()
      string(REPLACE "." ";" labels "${host}")
      foreach(part IN LISTS labels)
        string(LENGTH "${part}" part_length)
        if(part_length GREATER 63)
          set(reason "a label of its host is ${part_length} bytes long, more than the 63 allowed")
          break()
        endif()
      endforeach()
    endif()
  endif()
  set(${reason_var} "${reason}" PARENT_SCOPE)
endfunction()
